'use strict';
// The user pool's signing key (made per data folder, never the emulator's published one) and the
// verification of every token before any claim of it is used.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const jose = require('jose');

const KID = 'orvanta-dev-1';

function loadOrCreateKeys(dataDir) {
  const file = path.join(dataDir, 'keys', 'user-pool-signing.json');
  if (fs.existsSync(file)) return JSON.parse(fs.readFileSync(file, 'utf8'));
  const { privateKey, publicKey } = crypto.generateKeyPairSync('rsa', { modulusLength: 2048 });
  const keys = {
    privatePem: privateKey.export({ type: 'pkcs8', format: 'pem' }),
    publicJwk: { ...publicKey.export({ format: 'jwk' }), kid: KID, alg: 'RS256', use: 'sig' },
  };
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, JSON.stringify(keys), { mode: 0o600 });
  return keys;
}

class TokenService {
  constructor(cfg) {
    this.cfg = cfg;
    this.keys = loadOrCreateKeys(cfg.dataDir);
    this.privateKey = crypto.createPrivateKey(this.keys.privatePem);
    this.jwks = { keys: [this.keys.publicJwk] };
    this.keySet = jose.createLocalJWKSet(this.jwks);
    // Per user, the time before which that user's tokens no longer count: global sign-out, a
    // changed password, a deleted login.
    this.signedOutFile = path.join(cfg.dataDir, 'signed-out.json');
    this.signedOutAt = fs.existsSync(this.signedOutFile) ? JSON.parse(fs.readFileSync(this.signedOutFile, 'utf8')) : {};
    // Issue times in milliseconds of this process's tokens; `iat` alone has whole seconds.
    this.issuedAt = new Map();
    // The logins the pool holds (set once the pool exists): a token counts only for a login that
    // still exists, and its address only as the pool holds it verified.
    this.accounts = null;
    // Told the user name whenever a login's tokens end, so the services that hold on to a token's
    // claims (the real-time subscriptions) end what those tokens started.
    this.revocationListeners = new Set();
  }

  // Returns the function that stops the telling.
  onRevoked(listener) {
    this.revocationListeners.add(listener);
    return () => this.revocationListeners.delete(listener);
  }

  useAccounts(accounts) {
    this.accounts = accounts;
  }

  noteIssued(payload) {
    if (!payload || !payload.jti) return;
    const t = Date.now();
    if (this.issuedAt.size > 50000) {
      for (const [k, v] of this.issuedAt) if (v < t - 48 * 3600 * 1000) this.issuedAt.delete(k);
    }
    this.issuedAt.set(payload.jti, t);
  }

  revokeTokens(username) {
    this.signedOutAt[username] = Date.now();
    const tmp = `${this.signedOutFile}.tmp`;
    fs.writeFileSync(tmp, JSON.stringify(this.signedOutAt));
    fs.renameSync(tmp, this.signedOutFile);
    for (const listener of this.revocationListeners) listener(username);
  }

  revoked(payload) {
    const since = this.signedOutAt[usernameOf(payload)];
    if (since === undefined) return false;
    const issued = this.issuedAt.has(payload.jti) ? this.issuedAt.get(payload.jti) : payload.iat * 1000;
    return issued <= since;
  }

  async sign(payload) {
    this.noteIssued(payload);
    return this.attest(payload);
  }

  // Claims verified here, signed again for a consumer that only decodes tokens (the GraphQL
  // simulator): it then reads the identity the pool holds, not the one the caller sent.
  attest(claims) {
    return new jose.SignJWT(claims).setProtectedHeader({ alg: 'RS256', kid: KID, typ: 'JWT' }).sign(this.privateKey);
  }

  // Throws unless signature, expiry, issuer, token use and audience/client all hold.
  async verify(token, { use } = {}) {
    if (typeof token !== 'string' || !token) throw new Error('No token');
    const { payload } = await jose.jwtVerify(token.replace(/^Bearer\s+/i, ''), this.keySet, {
      issuer: this.cfg.issuer,
      algorithms: ['RS256'],
      requiredClaims: ['exp', 'iat'],
    });
    if (use && payload.token_use !== use) throw new Error(`Not an ${use} token`);
    if (payload.token_use === 'id' && payload.aud !== this.cfg.clientId) throw new Error('Wrong audience');
    if (payload.token_use === 'access' && payload.client_id !== this.cfg.clientId) throw new Error('Wrong client');
    if (payload.token_use !== 'id' && payload.token_use !== 'access') throw new Error('Unknown token use');
    if (this.revoked(payload)) throw new Error('Token has been revoked');
    return this.accounts ? this.asThePoolHoldsIt(payload) : payload;
  }

  // The token's claims with the address the pool holds verified for that login (none when it is
  // unverified); a token of a login that no longer exists is refused.
  async asThePoolHoldsIt(payload) {
    const login = await this.accounts.loginOf(payload.sub, usernameOf(payload));
    if (!login) throw new Error('User does not exist');
    if (payload.token_use !== 'id') return payload;
    const rest = { ...payload };
    delete rest.email;
    delete rest.email_verified;
    const verified = await this.accounts.verifiedEmailOf(payload.sub);
    return verified ? { ...rest, email: verified, email_verified: true } : { ...rest, email_verified: false };
  }
}

const usernameOf = (payload) => payload.username || payload['cognito:username'];

module.exports = { TokenService, usernameOf };
