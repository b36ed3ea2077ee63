'use strict';
// User pool: cognito-local in process behind our front. The front answers only the operations of
// user_pool_targets.js, adds the SRP flow, verifies access tokens and challenge sessions (the
// emulator only decodes them), holds the account rules and serves the pool's JWKS.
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
const { sendJson, refuse, createServer, LIMITS } = require('./http_util');
const { readJsonObject, SerializationError } = require('./aws_json');
const { log } = require('./log');
const { makeGuessLimit } = require('./guess_limit');
const { PasswordLockouts, wrongLogin, isWrongLogin, isCodeMismatch } = require('./password_lockouts');
const { answeredTarget, refusal, requestFor } = require('./user_pool_targets');
const { makeAccounts, attributeOf } = require('./user_pool_accounts');
const { makeSelfService } = require('./user_pool_self_service');

const AMZ_JSON = 'application/x-amz-json-1.1';
const CHALLENGE_TTL_MS = 3 * 60 * 1000;
// Wrong confirmation codes per login (or unknown address), as the service limits them.
const WRONG_CODES_ALLOWED = 5;
const WRONG_CODE_WINDOW_MS = 15 * 60 * 1000;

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
  // Same claims as the emulator makes, signed with this data folder's own key; `email_verified`
  // as stored (the emulator reads the text "false" as true).
  const tokenGenerator = {
    async generate(...args) {
      const out = await generator.generate(...args);
      const resign = async (t, fix = {}) => {
        const payload = JSON.parse(Buffer.from(t.split('.')[1], 'base64url').toString('utf8'));
        return tokens.sign({ ...payload, ...fix });
      };
      return {
        AccessToken: await resign(out.AccessToken),
        IdToken: await resign(out.IdToken, { email_verified: attributeOf(args[1], 'email_verified') === 'true' }),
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
  const pool = { ctx, services, cognito, codes, route: Router(services), usernameOf };
  pool.accounts = makeAccounts(pool, cfg);
  tokens.useAccounts(pool.accounts);
  return pool;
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

const userEmail = (user) => attributeOf(user, 'email');

// A made-up user id for an address without a login: the same for the same address.
const fakeIdKey = crypto.randomBytes(32);
function fakeUserId(login) {
  const h = crypto.createHmac('sha256', fakeIdKey).update(String(login).trim().toLowerCase()).digest('hex');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-4${h.slice(13, 16)}-a${h.slice(17, 20)}-${h.slice(20, 32)}`;
}

// What wrong passwords and wrong codes count against: the login, whichever of its names was
// typed (its address in any case, its sub), or the name as typed when it has no login.
const loginKey = (user, typed) => (user ? `login:${user.Username}` : `name:${String(typed || '').trim().toLowerCase()}`);

const SIGN_IN_FLOWS = new Set(['USER_SRP_AUTH', 'USER_PASSWORD_AUTH', 'REFRESH_TOKEN_AUTH', 'REFRESH_TOKEN']);
// SRP_A: the hex of a number below N (3072 bits); anything else is not a public value.
const SRP_A = /^[0-9a-fA-F]{1,770}$/;

// `now` is the front's clock for lock-outs, code limits and challenge lifetimes (tests own it).
function makeFront(cfg, pool, tokens, faults, { now = Date.now } = {}) {
  const srpSessions = new Map(); // SECRET_BLOCK -> state
  const lockouts = new PasswordLockouts({ baseMs: cfg.lockoutBaseMs, now });
  const challengeSessions = new Map(); // Session -> { username, name, expires }
  const codeGuesses = makeGuessLimit({ allowed: WRONG_CODES_ALLOWED, windowMs: WRONG_CODE_WINDOW_MS, now });
  const wrongCodes = {};
  const { accounts } = pool;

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
    if (!SRP_A.test(params.SRP_A)) throw new CognitoError('InvalidParameterException', 'Invalid SRP_A');
    const A = srp.toBig(params.SRP_A);
    if (A % srp.N === 0n) throw new CognitoError('InvalidParameterException', 'Invalid SRP_A');
    await userPoolFor(body.ClientId);
    const user = await accounts.findLogin(params.USERNAME);
    // An unknown login gets a challenge of the same form (a stable made-up user id and a verifier
    // of a random password), so the answer does not tell whether the address has a login.
    const username = user ? user.Username : fakeUserId(params.USERNAME);
    const password = user ? user.Password : crypto.randomBytes(24).toString('hex');
    const saltHex = srp.newSaltHex();
    const verifier = srp.verifierFor(saltHex, cfg.poolName, username, password);
    const { b, B } = srp.serverStart(verifier);
    const secretBlock = crypto.randomBytes(64).toString('base64');
    srpSessions.set(secretBlock, {
      A, b, B, verifier, username, known: !!user, key: loginKey(user, params.USERNAME), clientId: body.ClientId, expires: now() + CHALLENGE_TTL_MS,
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
    if (!state || state.clientId !== body.ClientId) throw wrongLogin();
    srpSessions.delete(r.PASSWORD_CLAIM_SECRET_BLOCK);
    const stamp = srp.parseTimestamp(r.TIMESTAMP);
    if (!stamp || Math.abs(stamp.getTime() - now()) > 5 * 60 * 1000) throw new CognitoError('NotAuthorizedException', 'Invalid TIMESTAMP');
    let user;
    const result = await lockouts.attempt(state.key, async () => {
      const userPool = await userPoolFor(body.ClientId);
      user = state.known ? await userPool.getUserByUsername(pool.ctx, state.username) : null;
      const key = srp.serverKey(state);
      const expected = srp.claimSignature(key, cfg.poolName, state.username, r.PASSWORD_CLAIM_SECRET_BLOCK, r.TIMESTAMP);
      const given = Buffer.from(String(r.PASSWORD_CLAIM_SIGNATURE || ''), 'utf8');
      const want = Buffer.from(expected, 'utf8');
      if (!user || given.length !== want.length || !crypto.timingSafeEqual(given, want)) throw wrongLogin();
      // The proof holds: the emulator's password flow takes it from here (status checks, MFA, tokens).
      return pool.route('InitiateAuth')(pool.ctx, {
        AuthFlow: 'USER_PASSWORD_AUTH', ClientId: body.ClientId,
        AuthParameters: { USERNAME: user.Username, PASSWORD: user.Password },
      });
    }, isWrongLogin);
    return signedInOrChallenged(state.key, result, user);
  }

  async function passwordSignIn(body) {
    const typed = (body.AuthParameters || {}).USERNAME;
    if (!typed) return pool.route('InitiateAuth')(pool.ctx, body);
    await userPoolFor(body.ClientId);
    const user = await accounts.findLogin(typed);
    const key = loginKey(user, typed);
    const result = await lockouts.attempt(key, async () => {
      if (!user) throw wrongLogin();
      try {
        return await pool.route('InitiateAuth')(pool.ctx, { ...body, AuthParameters: { ...body.AuthParameters, USERNAME: user.Username } });
      } catch (ex) {
        // The service answers a wrong sign-in password with NotAuthorized, not with the password-policy error.
        if (ex instanceof CognitoError && ex.code === 'InvalidPasswordException') throw wrongLogin();
        throw ex;
      }
    }, isWrongLogin);
    return signedInOrChallenged(key, result, user);
  }

  // A sign-in that gave tokens passed every factor and ends the count of wrong answers; one that
  // asks for a second factor leaves it as it was.
  function signedInOrChallenged(key, result, user) {
    if (result && result.AuthenticationResult) lockouts.succeeded(key);
    return remember(result, user);
  }

  // A second factor's code counts against the login as a password does.
  async function answerChallenge(body, user) {
    const key = loginKey(user);
    const result = await lockouts.attempt(key, () => pool.route('RespondToAuthChallenge')(pool.ctx, body), isCodeMismatch);
    return signedInOrChallenged(key, result, user);
  }

  // Where a code went, masked as the service shows it; an address without a login gets the same
  // answer, so neither request tells whether the address has an account.
  const delivery = (address) => ({ AttributeName: 'email', DeliveryMedium: 'EMAIL', Destination: maskAddress(address) });

  async function resendConfirmationCode(body) {
    const userPool = await userPoolFor(body.ClientId);
    const user = await accounts.findLogin(body.Username);
    if (!user) return { CodeDeliveryDetails: delivery(body.Username) };
    if (user.UserStatus === 'CONFIRMED') throw new CognitoError('InvalidParameterException', 'User is already confirmed.');
    const code = pool.services.otp();
    await pool.services.messages.deliver(pool.ctx, 'ResendCode', body.ClientId, userPool.options.Id, user, code,
      body.ClientMetadata, { ...delivery(), Destination: userEmail(user) });
    await userPool.saveUser(pool.ctx, { ...user, UserLastModifiedDate: new Date(), ConfirmationCode: code });
    return { CodeDeliveryDetails: delivery(userEmail(user)) };
  }

  async function forgotPassword(body) {
    await userPoolFor(body.ClientId);
    const user = await accounts.findLogin(body.Username);
    if (!user) return { CodeDeliveryDetails: delivery(body.Username) };
    await pool.route('ForgotPassword')(pool.ctx, { ...body, Username: user.Username });
    return { CodeDeliveryDetails: delivery(userEmail(user)) };
  }

  // A confirmation of a sign-up or a reset needs a code the login is waiting for. An address
  // without a login, or a login without a code waiting, answers as a wrong code does, so neither
  // request tells whether the address has an account. Wrong codes count per login.
  async function confirmWithCode(target, body) {
    const userPool = await userPoolFor(body.ClientId);
    const user = await accounts.findLogin(body.Username);
    const key = loginKey(user, body.Username);
    codeGuesses.sweep(wrongCodes);
    if (codeGuesses.locked(wrongCodes, key)) throw new CognitoError('LimitExceededException', 'Attempt limit exceeded, please try after some time.');
    try {
      if (!user || !user.ConfirmationCode) throw new CodeMismatchError();
      const result = await pool.route(target)(pool.ctx, { ...body, Username: user.Username });
      // The code went to the login's address: confirming the sign-up verifies it, as the service does.
      if (target === 'ConfirmSignUp') await accounts.markEmailVerified(user.Username);
      // A new password ends the sessions of the old one, as a changed password does.
      else await selfService.endSessions(user.Username);
      return result;
    } catch (e) {
      if (e instanceof CognitoError && e.code === 'CodeMismatchException') codeGuesses.wrong(wrongCodes, key, body.ConfirmationCode);
      throw e;
    }
  }

  const selfService = makeSelfService({ pool, userPoolId: cfg.userPoolId, tokens, accounts, lockouts, codeGuesses, wrongCodes, loginKey });

  async function handle(target, body) {
    prune();
    if (target === 'SignUp') return selfService.signUp(body);
    if (target === 'ResendConfirmationCode') return resendConfirmationCode(body);
    if (target === 'ForgotPassword') return forgotPassword(body);
    if (target === 'ConfirmSignUp' || target === 'ConfirmForgotPassword') return confirmWithCode(target, body);
    if (target === 'InitiateAuth') {
      if (!SIGN_IN_FLOWS.has(body.AuthFlow)) throw new CognitoError('InvalidParameterException', 'Initiate Auth method not supported.');
      if (body.AuthFlow === 'USER_SRP_AUTH') return srpStart(body);
      if (body.AuthFlow === 'USER_PASSWORD_AUTH') return passwordSignIn(body);
      return pool.route(target)(pool.ctx, body);
    }
    if (target === 'RespondToAuthChallenge' && body.ChallengeName === 'PASSWORD_VERIFIER') return srpVerify(body);
    if (target === 'RespondToAuthChallenge') {
      const s = challengeSessions.get(body.Session);
      const userPool = await userPoolFor(body.ClientId);
      const named = body.ChallengeResponses && body.ChallengeResponses.USERNAME;
      const user = named ? await userPool.getUserByUsername(pool.ctx, named) : null;
      if (!s || s.name !== body.ChallengeName || !user || user.Username !== s.user) {
        throw new CognitoError('NotAuthorizedException', 'Invalid session for the user.');
      }
      challengeSessions.delete(body.Session);
      const result = await answerChallenge(body, user);
      // The emulator keeps refresh tokens only from its password flow; keep those issued after a challenge too.
      const refresh = result && result.AuthenticationResult && result.AuthenticationResult.RefreshToken;
      if (refresh) await userPool.storeRefreshToken(pool.ctx, refresh, await userPool.getUserByUsername(pool.ctx, user.Username));
      return result;
    }
    if (target === 'AssociateSoftwareToken' && body.Session && !body.AccessToken) {
      throw new CognitoError('NotAuthorizedException', 'Invalid session');
    }
    // Every other answered target acts on the login of its access token.
    return selfService.withAccessToken(target, body);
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
    if (!req.headers['x-amz-target']) return awsError(res, 400, 'InvalidParameterException', 'Missing x-amz-target header');
    const target = answeredTarget(req.headers['x-amz-target']);
    // Refused from the headers alone: the body of an operation nobody may call is never read.
    if (!target) return refuse(res, 400, refusal(req.headers), AMZ_JSON);
    let body;
    try {
      body = await readJsonObject(req, LIMITS.auth);
    } catch (e) {
      if (!(e instanceof SerializationError)) throw e;
      return awsError(res, 400, e.type, e.message);
    }
    if (await faults.apply('userpool', target, res)) return;
    try {
      const out = await handle(target, requestFor(target, body));
      const text = JSON.stringify(out, dateReplacer);
      res.writeHead(200, { 'Content-Type': AMZ_JSON });
      res.end(text);
    } catch (ex) {
      if (ex instanceof UnsupportedError) return awsError(res, 400, 'InvalidParameterException', ex.message);
      if (ex instanceof CognitoError) return awsError(res, 400, ex.code, ex.message);
      log('user-pool', `${target} failed: ${ex && ex.stack ? ex.stack : ex}`);
      return awsError(res, 500, 'InternalErrorException', 'Internal error');
    }
  }, log);
}

module.exports = { createUserPool, seedUserPool, makeFront, userEmail };
