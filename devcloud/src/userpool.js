'use strict';
// User pool: cognito-local in process behind our front. The front adds the SRP flow, verifies
// access tokens and challenge sessions (the emulator only decodes them) and serves the pool's JWKS.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { DateClock, TriggersService, LambdaService, MessagesService } = require('cognito-local/lib/services');
const { CognitoServiceFactoryImpl } = require('cognito-local/lib/services/cognitoService');
const { StormDBDataStoreFactory } = require('cognito-local/lib/services/dataStore/stormDb');
const { MessageDeliveryService } = require('cognito-local/lib/services/messageDelivery/messageDelivery');
const { otp } = require('cognito-local/lib/services/otp');
const { JwtTokenGenerator } = require('cognito-local/lib/services/tokenGenerator');
const { UserPoolServiceFactoryImpl } = require('cognito-local/lib/services/userPoolService');
const { Router } = require('cognito-local/lib/server/Router');
const { CognitoError, CodeMismatchError, UnsupportedError } = require('cognito-local/lib/errors');
const srp = require('./srp');
const { readBody, sendJson, createServer, LIMITS, BodyTooLarge } = require('./http_util');
const { log } = require('./log');
const { makeGuessLimit } = require('./guess_limit');

const AMZ_JSON = 'application/x-amz-json-1.1';
const CHALLENGE_TTL_MS = 3 * 60 * 1000;
// The real pool's lockout: after five wrong passwords in a row each further attempt waits
// 1 s, then twice as long after every new failure, up to 15 minutes.
const FREE_ATTEMPTS = 5;
const MAX_LOCK_MS = 15 * 60 * 1000;
const WRONG_LOGIN = 'Incorrect username or password.';
// Wrong confirmation codes per address (known or not), as the service limits them.
const WRONG_CODES_ALLOWED = 5;
const WRONG_CODE_WINDOW_MS = 15 * 60 * 1000;

// Targets that carry the user's access token; the emulator would act on any decodable token.
const ACCESS_TOKEN_TARGETS = new Set([
  'GetUser', 'ChangePassword', 'DeleteUser', 'DeleteUserAttributes', 'UpdateUserAttributes', 'VerifyUserAttribute',
  'GetUserAttributeVerificationCode', 'AssociateSoftwareToken', 'VerifySoftwareToken', 'SetUserMFAPreference',
  'GlobalSignOut',
]);

class CodeSink {
  constructor() {
    this.byEmail = new Map();
  }
  sendEmail(ctx, user, destination, message) {
    return this.deliver(user, destination, message);
  }
  sendSms(ctx, user, destination, message) {
    return this.deliver(user, destination, message);
  }
  deliver(user, destination, message) {
    const email = String(destination || '').toLowerCase();
    const entry = { code: message.__code, kind: message.emailSubject || 'code', at: new Date().toISOString() };
    if (!this.byEmail.has(email)) this.byEmail.set(email, []);
    this.byEmail.get(email).push(entry);
    // Printed for a person running the demo: there is no real mail.
    console.log(`[devcloud:user-pool] code for ${email}: ${entry.code}`);
    return Promise.resolve();
  }
  latest(email) {
    const list = this.byEmail.get(String(email).toLowerCase()) || [];
    return list.length ? list[list.length - 1] : null;
  }
}

function silentLogger() {
  const noop = () => {};
  const l = { debug: noop, info: noop, warn: noop, error: noop, trace: noop, fatal: noop };
  l.child = () => l;
  return l;
}

async function createUserPool(cfg, tokens) {
  const dir = path.join(cfg.dataDir, 'cognito');
  fs.mkdirSync(path.join(dir, 'db'), { recursive: true });
  const ctx = { logger: silentLogger() };
  const config = {
    UserPoolDefaults: { UsernameAttributes: ['email'], MfaConfiguration: 'OPTIONAL' },
    TokenConfig: { IssuerDomain: cfg.issuerDomain },
    TriggerFunctions: {},
  };
  const clock = new DateClock();
  const storeFactory = new StormDBDataStoreFactory(path.join(dir, 'db'));
  const cognito = await new CognitoServiceFactoryImpl(
    path.join(dir, 'db'), storeFactory, new UserPoolServiceFactoryImpl(clock, storeFactory),
  ).create(ctx, config.UserPoolDefaults);
  const triggers = new TriggersService(clock, cognito, new LambdaService({}, null), null);
  const codes = new CodeSink();
  const generator = new JwtTokenGenerator(clock, triggers, config.TokenConfig);
  // Same claims as the emulator makes, signed with this data folder's own key.
  const tokenGenerator = {
    async generate(...args) {
      const out = await generator.generate(...args);
      const resign = async (t) => {
        const payload = JSON.parse(Buffer.from(t.split('.')[1], 'base64url').toString('utf8'));
        return tokens.sign(payload);
      };
      return {
        AccessToken: await resign(out.AccessToken),
        IdToken: await resign(out.IdToken),
        RefreshToken: await resign(out.RefreshToken),
      };
    },
  };
  const services = {
    clock, cognito, config, triggers, otp, tokenGenerator,
    messages: new MessagesService(triggers, new MessageDeliveryService(codes)),
  };
  async function usernameOf(email) {
    const userPool = await cognito.getUserPool(ctx, cfg.userPoolId);
    const user = await userPool.getUserByUsername(ctx, email);
    return user ? user.Username : null;
  }
  return { ctx, services, cognito, codes, route: Router(services), usernameOf };
}

// Seeds the pool, its app client and the seed logins into an empty data folder.
async function seedUserPool(pool, cfg) {
  const { ctx, cognito } = pool;
  let userPool;
  try {
    userPool = await cognito.getUserPool(ctx, cfg.userPoolId);
  } catch {
    await cognito.createUserPool(ctx, {
      Id: cfg.userPoolId, Name: 'orvanta-dev', MfaConfiguration: 'OPTIONAL', UsernameAttributes: ['email'],
      AutoVerifiedAttributes: ['email'],
    });
    userPool = await cognito.getUserPool(ctx, cfg.userPoolId);
  }
  const now = new Date();
  await userPool.saveAppClient(ctx, {
    ClientId: cfg.clientId, ClientName: 'orvanta-desktop', UserPoolId: cfg.userPoolId, CreationDate: now,
    LastModifiedDate: now, ExplicitAuthFlows: ['ALLOW_USER_SRP_AUTH', 'ALLOW_USER_PASSWORD_AUTH', 'ALLOW_REFRESH_TOKEN_AUTH'],
    TokenValidityUnits: { AccessToken: 'hours', IdToken: 'hours', RefreshToken: 'days' },
  });
  await userPool.saveGroup(ctx, { GroupName: 'admins', Precedence: 0, CreationDate: now, LastModifiedDate: now, members: [] });
  for (const login of cfg.seed.logins) {
    await userPool.saveUser(ctx, {
      Username: login.sub, Password: login.password, UserStatus: 'CONFIRMED', Enabled: true, RefreshTokens: [],
      UserCreateDate: now, UserLastModifiedDate: now,
      Attributes: [
        { Name: 'sub', Value: login.sub },
        { Name: 'email', Value: login.email },
        { Name: 'email_verified', Value: 'true' },
      ],
    });
    const user = await userPool.getUserByUsername(ctx, login.sub);
    for (const g of login.groups) {
      const group = await userPool.getGroupByGroupName(ctx, g);
      await userPool.addUserToGroup(ctx, group, user);
    }
  }
}

function awsError(res, status, type, message) {
  sendJson(res, status, { __type: type, message }, AMZ_JSON);
}

// "jane@example.com" -> "j***@e***", as the service masks a destination.
function maskAddress(address) {
  const text = String(address || '');
  const at = text.indexOf('@');
  if (at < 0) return `${text.slice(0, 1)}***`;
  return `${text.slice(0, 1)}***@${text.slice(at + 1, at + 2)}***`;
}

function userEmail(user) {
  const a = (user.Attributes || []).find((x) => x.Name === 'email');
  return a ? a.Value : undefined;
}

// Consecutive wrong passwords per login (as typed, lower-cased: unknown logins count too).
class Lockouts {
  constructor(baseMs = 1000, clock = () => Date.now()) {
    this.baseMs = baseMs;
    this.now = clock;
    this.byLogin = new Map();
  }
  key(login) {
    return String(login).trim().toLowerCase();
  }
  check(login) {
    const entry = this.byLogin.get(this.key(login));
    if (entry && entry.until > this.now()) throw new CognitoError('NotAuthorizedException', 'Password attempts exceeded');
  }
  failed(login) {
    const k = this.key(login);
    const entry = this.byLogin.get(k) || { failures: 0, until: 0 };
    entry.failures += 1;
    if (entry.failures >= FREE_ATTEMPTS) {
      entry.until = this.now() + Math.min(MAX_LOCK_MS, this.baseMs * 2 ** (entry.failures - FREE_ATTEMPTS));
    }
    this.byLogin.set(k, entry);
  }
  succeeded(login) {
    this.byLogin.delete(this.key(login));
  }
}

// A made-up user id for an address without a login: the same for the same address.
const fakeIdKey = crypto.randomBytes(32);
function fakeUserId(login) {
  const h = crypto.createHmac('sha256', fakeIdKey).update(String(login).trim().toLowerCase()).digest('hex');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

function makeFront(cfg, pool, tokens, faults) {
  const srpSessions = new Map(); // SECRET_BLOCK -> state
  const lockouts = new Lockouts(cfg.lockoutBaseMs);
  const challengeSessions = new Map(); // Session -> { username, name, expires }
  const codeGuesses = makeGuessLimit({ allowed: WRONG_CODES_ALLOWED, windowMs: WRONG_CODE_WINDOW_MS });
  const wrongCodes = {};

  const now = () => Date.now();
  const prune = () => {
    for (const [k, v] of srpSessions) if (v.expires < now()) srpSessions.delete(k);
    for (const [k, v] of challengeSessions) if (v.expires < now()) challengeSessions.delete(k);
  };

  async function userPoolFor(clientId) {
    return pool.cognito.getUserPoolForClientId(pool.ctx, clientId);
  }

  function remember(result, user) {
    if (result && result.Session && result.ChallengeName) {
      challengeSessions.set(result.Session, {
        user: user.Username, name: result.ChallengeName, expires: now() + CHALLENGE_TTL_MS,
      });
    }
    return result;
  }

  async function srpStart(body) {
    const params = body.AuthParameters || {};
    if (!params.USERNAME || !params.SRP_A) throw new CognitoError('InvalidParameterException', 'Missing required parameter USERNAME or SRP_A');
    const userPool = await userPoolFor(body.ClientId);
    const user = await userPool.getUserByUsername(pool.ctx, params.USERNAME);
    const A = srp.toBig(params.SRP_A);
    if (A % srp.N === 0n) throw new CognitoError('InvalidParameterException', 'Invalid SRP_A');
    // An unknown login gets a challenge of the same form (a stable made-up user id and a verifier
    // of a random password), so the answer does not tell whether the address has a login.
    const username = user ? user.Username : fakeUserId(params.USERNAME);
    const password = user ? user.Password : crypto.randomBytes(24).toString('hex');
    const saltHex = srp.newSaltHex();
    const verifier = srp.verifierFor(saltHex, cfg.poolName, username, password);
    const { b, B } = srp.serverStart(verifier);
    const secretBlock = crypto.randomBytes(64).toString('base64');
    srpSessions.set(secretBlock, {
      A, b, B, verifier, username, known: !!user, login: String(params.USERNAME), clientId: body.ClientId, expires: now() + CHALLENGE_TTL_MS,
    });
    return {
      ChallengeName: 'PASSWORD_VERIFIER',
      ChallengeParameters: {
        SALT: saltHex, SRP_B: B.toString(16), SECRET_BLOCK: secretBlock, USER_ID_FOR_SRP: username, USERNAME: username,
      },
    };
  }

  async function srpVerify(body) {
    const r = body.ChallengeResponses || {};
    const state = srpSessions.get(r.PASSWORD_CLAIM_SECRET_BLOCK);
    if (!state || state.clientId !== body.ClientId) throw new CognitoError('NotAuthorizedException', 'Incorrect username or password.');
    srpSessions.delete(r.PASSWORD_CLAIM_SECRET_BLOCK);
    const stamp = srp.parseTimestamp(r.TIMESTAMP);
    if (!stamp || Math.abs(stamp.getTime() - now()) > 5 * 60 * 1000) throw new CognitoError('NotAuthorizedException', 'Invalid TIMESTAMP');
    lockouts.check(state.login);
    const userPool = await userPoolFor(body.ClientId);
    const user = state.known ? await userPool.getUserByUsername(pool.ctx, state.username) : null;
    const key = srp.serverKey(state);
    const expected = srp.claimSignature(key, cfg.poolName, state.username, r.PASSWORD_CLAIM_SECRET_BLOCK, r.TIMESTAMP);
    const given = Buffer.from(String(r.PASSWORD_CLAIM_SIGNATURE || ''), 'utf8');
    const want = Buffer.from(expected, 'utf8');
    if (!user || given.length !== want.length || !crypto.timingSafeEqual(given, want)) {
      lockouts.failed(state.login);
      throw new CognitoError('NotAuthorizedException', WRONG_LOGIN);
    }
    lockouts.succeeded(state.login);
    // The proof holds: the emulator's password flow takes it from here (status checks, MFA, tokens).
    const result = await pool.route('InitiateAuth')(pool.ctx, {
      AuthFlow: 'USER_PASSWORD_AUTH', ClientId: body.ClientId,
      AuthParameters: { USERNAME: user.Username, PASSWORD: user.Password },
    });
    return remember(result, user);
  }

  // Where a code went, masked as the service shows it; an address without a login gets the same
  // answer, so neither request tells whether the address has an account.
  const delivery = (address) => ({ AttributeName: 'email', DeliveryMedium: 'EMAIL', Destination: maskAddress(address) });

  async function resendConfirmationCode(body) {
    const userPool = await userPoolFor(body.ClientId);
    const user = await userPool.getUserByUsername(pool.ctx, body.Username);
    if (!user) return { CodeDeliveryDetails: delivery(body.Username) };
    if (user.UserStatus === 'CONFIRMED') throw new CognitoError('InvalidParameterException', 'User is already confirmed.');
    const code = pool.services.otp();
    await pool.services.messages.deliver(pool.ctx, 'ResendCode', body.ClientId, userPool.options.Id, user, code,
      body.ClientMetadata, { ...delivery(), Destination: userEmail(user) });
    await userPool.saveUser(pool.ctx, { ...user, UserLastModifiedDate: new Date(), ConfirmationCode: code });
    return { CodeDeliveryDetails: delivery(userEmail(user)) };
  }

  async function forgotPassword(body) {
    const userPool = await userPoolFor(body.ClientId);
    const user = await userPool.getUserByUsername(pool.ctx, String(body.Username || ''));
    if (!user) return { CodeDeliveryDetails: delivery(body.Username) };
    await pool.route('ForgotPassword')(pool.ctx, body);
    return { CodeDeliveryDetails: delivery(userEmail(user)) };
  }

  // A confirmation of a sign-up or a reset needs a code the login is waiting for. An address
  // without a login, or a login without a code waiting, answers as a wrong code does, so neither
  // request tells whether the address has an account; and a missing code never matches a missing
  // one (the emulator compares them as equal and would set a new password).
  async function confirmWithCode(target, body) {
    const address = `address:${String(body.Username || '').trim().toLowerCase()}`;
    codeGuesses.sweep(wrongCodes);
    if (codeGuesses.locked(wrongCodes, address)) throw new CognitoError('LimitExceededException', 'Attempt limit exceeded, please try after some time.');
    const userPool = await userPoolFor(body.ClientId);
    const user = await userPool.getUserByUsername(pool.ctx, String(body.Username || ''));
    const code = typeof body.ConfirmationCode === 'string' ? body.ConfirmationCode : '';
    try {
      if (!user || !user.ConfirmationCode || !code) throw new CodeMismatchError();
      return await pool.route(target)(pool.ctx, body);
    } catch (e) {
      if (e instanceof CognitoError && e.code === 'CodeMismatchException') codeGuesses.wrong(wrongCodes, address, code);
      throw e;
    }
  }

  // Signs the user out everywhere: every refresh token issued so far stops working.
  async function globalSignOut(body) {
    let claims;
    try {
      claims = await tokens.verify(body.AccessToken, { use: 'access' });
    } catch {
      throw new CognitoError('NotAuthorizedException', 'Invalid Access Token');
    }
    const userPool = await pool.cognito.getUserPool(pool.ctx, cfg.userPoolId);
    const user = await userPool.getUserByUsername(pool.ctx, claims.username || claims.sub);
    if (!user) throw new CognitoError('NotAuthorizedException', 'Invalid Access Token');
    await userPool.saveUser(pool.ctx, { ...user, RefreshTokens: [], UserLastModifiedDate: new Date() });
    tokens.revokeAccessTokens(user.Username);
    return {};
  }

  async function handle(target, body) {
    prune();
    if (target === 'ResendConfirmationCode') return resendConfirmationCode(body);
    if (target === 'ForgotPassword') return forgotPassword(body);
    if (target === 'ConfirmSignUp' || target === 'ConfirmForgotPassword') return confirmWithCode(target, body);
    if (target === 'GlobalSignOut') return globalSignOut(body);
    if (target === 'InitiateAuth' && body.AuthFlow === 'USER_SRP_AUTH') return srpStart(body);
    if (target === 'RespondToAuthChallenge' && body.ChallengeName === 'PASSWORD_VERIFIER') return srpVerify(body);
    if (target === 'RespondToAuthChallenge' || target === 'AdminRespondToAuthChallenge') {
      const s = challengeSessions.get(body.Session);
      const userPool = await userPoolFor(body.ClientId);
      const named = body.ChallengeResponses && body.ChallengeResponses.USERNAME;
      const user = named ? await userPool.getUserByUsername(pool.ctx, named) : null;
      if (!s || s.name !== body.ChallengeName || !user || user.Username !== s.user) {
        throw new CognitoError('NotAuthorizedException', 'Invalid session for the user.');
      }
      challengeSessions.delete(body.Session);
      const result = remember(await pool.route(target)(pool.ctx, body), user);
      // The emulator keeps refresh tokens only from its password flow; keep those issued after a challenge too.
      const refresh = result && result.AuthenticationResult && result.AuthenticationResult.RefreshToken;
      if (refresh) await userPool.storeRefreshToken(pool.ctx, refresh, await userPool.getUserByUsername(pool.ctx, user.Username));
      return result;
    }
    if (ACCESS_TOKEN_TARGETS.has(target) && body.AccessToken !== undefined) {
      try {
        await tokens.verify(body.AccessToken, { use: 'access' });
      } catch {
        throw new CognitoError('NotAuthorizedException', 'Invalid Access Token');
      }
    }
    if (target === 'AssociateSoftwareToken' && body.Session && !body.AccessToken) {
      throw new CognitoError('NotAuthorizedException', 'Invalid session');
    }
    const passwordSignIn = target === 'InitiateAuth' && body.AuthFlow === 'USER_PASSWORD_AUTH';
    const login = passwordSignIn ? String((body.AuthParameters || {}).USERNAME || '') : '';
    if (passwordSignIn && login) {
      lockouts.check(login);
      const userPool = await userPoolFor(body.ClientId);
      if (!(await userPool.getUserByUsername(pool.ctx, login))) {
        lockouts.failed(login);
        throw new CognitoError('NotAuthorizedException', WRONG_LOGIN);
      }
    }
    let result;
    try {
      result = await pool.route(target)(pool.ctx, body);
    } catch (ex) {
      // The service answers a wrong sign-in password with NotAuthorized, not with the password-policy error.
      const wrong = ex instanceof CognitoError && (ex.code === 'InvalidPasswordException' || (ex.code === 'NotAuthorizedException' && ex.message === WRONG_LOGIN));
      if (passwordSignIn && wrong) {
        if (login) lockouts.failed(login);
        throw new CognitoError('NotAuthorizedException', WRONG_LOGIN);
      }
      throw ex;
    }
    if (passwordSignIn && login) lockouts.succeeded(login);
    if (target === 'InitiateAuth' && result && result.Session) {
      const userPool = await userPoolFor(body.ClientId);
      const user = await userPool.getUserByUsername(pool.ctx, (body.AuthParameters || {}).USERNAME);
      if (user) remember(result, user);
    }
    return result;
  }

  const dateReplacer = function (key, value) {
    return this[key] instanceof Date ? Math.floor(this[key].getTime() / 1000) : value;
  };

  return createServer(async (req, res) => {
    const url = new URL(req.url, 'http://x');
    const jwks = /^\/([^/]+)\/\.well-known\/jwks\.json$/.exec(url.pathname);
    if (req.method === 'GET' && jwks) {
      if (jwks[1] !== cfg.userPoolId) return sendJson(res, 404, { message: 'Not Found' });
      return sendJson(res, 200, tokens.jwks);
    }
    if (req.method === 'GET' && url.pathname === '/health') return sendJson(res, 200, { ok: true });
    if (req.method !== 'POST') return sendJson(res, 404, { message: 'Not Found' });
    const target = String(req.headers['x-amz-target'] || '').split('.')[1];
    if (!target) return awsError(res, 400, 'InvalidParameterException', 'Missing x-amz-target header');
    let body;
    try {
      body = JSON.parse((await readBody(req, LIMITS.auth)).toString('utf8') || '{}');
    } catch (e) {
      if (e instanceof BodyTooLarge) throw e;
      return awsError(res, 400, 'SerializationException', 'Invalid JSON');
    }
    if (await faults.apply('userpool', target, res)) return;
    try {
      const out = await handle(target, body);
      const text = JSON.stringify(out, dateReplacer);
      res.writeHead(200, { 'Content-Type': AMZ_JSON });
      res.end(text);
    } catch (ex) {
      if (ex instanceof UnsupportedError) return awsError(res, 500, 'CognitoLocal#Unsupported', ex.message);
      if (ex instanceof CognitoError) return awsError(res, 400, ex.code, ex.message);
      log('user-pool', `${target} failed: ${ex && ex.stack ? ex.stack : ex}`);
      return awsError(res, 500, 'InternalErrorException', 'Internal error');
    }
  }, log);
}

module.exports = { createUserPool, seedUserPool, makeFront, userEmail, Lockouts };
