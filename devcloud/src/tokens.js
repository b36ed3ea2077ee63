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
  }

  async sign(payload) {
    return new jose.SignJWT(payload).setProtectedHeader({ alg: 'RS256', kid: KID, typ: 'JWT' }).sign(this.privateKey);
  }

  // Throws unless signature, expiry, issuer, token use and audience/client all hold.
  async verify(token, { use } = {}) {
    if (typeof token !== 'string' || !token) throw new Error('No token');
    const { payload } = await jose.jwtVerify(token.replace(/^Bearer\s+/i, ''), this.keySet, {
      issuer: this.cfg.issuer,
      algorithms: ['RS256'],
    });
    if (use && payload.token_use !== use) throw new Error(`Not an ${use} token`);
    if (payload.token_use === 'id' && payload.aud !== this.cfg.clientId) throw new Error('Wrong audience');
    if (payload.token_use === 'access' && payload.client_id !== this.cfg.clientId) throw new Error('Wrong client');
    if (payload.token_use !== 'id' && payload.token_use !== 'access') throw new Error('Unknown token use');
    return payload;
  }
}

module.exports = { TokenService };
