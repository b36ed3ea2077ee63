'use strict';
// What a customer does to their own login: sign up, and with the access token read and change the
// account. The emulator acts on any token it can decode and on any attribute it is sent; here the
// token must be one the pool issued and still honours, an address belongs to one login only, the
// pool's own attributes stay the pool's, and ending a password or a login ends its tokens.
const { CognitoError } = require('cognito-local/lib/errors');
const { checkWritable, sameAddress } = require('./user_pool_accounts');
const { wrongLogin, isWrongLogin, isCodeMismatch } = require('./password_lockouts');

const ADDRESS_TAKEN = 'An account with the given email already exists.';

function makeSelfService({ pool, userPoolId, tokens, accounts, lockouts, codeGuesses, wrongCodes, loginKey }) {
  const route = (target, body) => pool.route(target)(pool.ctx, body);

  async function verified(accessToken) {
    try {
      return await tokens.verify(accessToken, { use: 'access' });
    } catch {
      throw new CognitoError('NotAuthorizedException', 'Invalid Access Token');
    }
  }

  // Ends every token issued so far to that login: refresh tokens at once, ID and access tokens
  // wherever they are checked, and the real-time subscriptions they started.
  async function endSessions(username) {
    const userPool = await pool.cognito.getUserPool(pool.ctx, userPoolId);
    const user = await userPool.getUserByUsername(pool.ctx, username);
    if (user) await userPool.saveUser(pool.ctx, { ...user, RefreshTokens: [], UserLastModifiedDate: new Date() });
    tokens.revokeTokens(username);
  }

  function signUp(body) {
    const attributes = body.UserAttributes || [];
    checkWritable(attributes);
    if (attributes.some((a) => a.Name === 'email' && !sameAddress(a.Value, body.Username))) {
      throw new CognitoError('InvalidParameterException', 'The email attribute must be the address the login signs up with.');
    }
    return accounts.oneAtATime(async () => {
      if (await accounts.holderOf(body.Username)) throw new CognitoError('UsernameExistsException', ADDRESS_TAKEN);
      return route('SignUp', body);
    });
  }

  function updateUserAttributes(claims, body) {
    checkWritable(body.UserAttributes);
    const addresses = body.UserAttributes.filter((a) => a.Name === 'email').map((a) => a.Value);
    return accounts.oneAtATime(async () => {
      for (const address of addresses) {
        if (await accounts.holderOf(address, claims.username)) throw new CognitoError('AliasExistsException', ADDRESS_TAKEN);
      }
      // The emulator stores a new address as unverified and sends it a code, as the service does.
      return route('UpdateUserAttributes', body);
    });
  }

  // Wrong verification codes count against the login as wrong confirmation codes do.
  async function verifyUserAttribute(claims, body) {
    const key = `login:${claims.username}`;
    codeGuesses.sweep(wrongCodes);
    if (codeGuesses.locked(wrongCodes, key)) throw new CognitoError('LimitExceededException', 'Attempt limit exceeded, please try after some time.');
    try {
      return await route('VerifyUserAttribute', body);
    } catch (e) {
      if (e instanceof CognitoError && e.code === 'CodeMismatchException') codeGuesses.wrong(wrongCodes, key, body.Code);
      throw e;
    }
  }

  // A wrong previous password counts as a wrong sign-in password of that login; the right one,
  // with a token of a completed sign-in, ends the count.
  async function changePassword(claims, body) {
    const key = loginKey({ Username: claims.username });
    await lockouts.attempt(key, async () => {
      try {
        await route('ChangePassword', body);
      } catch (e) {
        if (e instanceof CognitoError && e.code === 'InvalidPasswordException') throw wrongLogin();
        throw e;
      }
    }, isWrongLogin);
    lockouts.succeeded(key);
    await endSessions(claims.username);
    return {};
  }

  // A wrong code for a new authenticator counts as a wrong second factor; a right one is no
  // sign-in and ends no count.
  function verifySoftwareToken(claims, body) {
    return lockouts.attempt(loginKey({ Username: claims.username }), () => route('VerifySoftwareToken', body), isCodeMismatch);
  }

  async function withAccessToken(target, body) {
    if (body.AccessToken === undefined) return route(target, body);
    const claims = await verified(body.AccessToken);
    switch (target) {
      case 'UpdateUserAttributes': return updateUserAttributes(claims, body);
      case 'VerifyUserAttribute': return verifyUserAttribute(claims, body);
      case 'ChangePassword': return changePassword(claims, body);
      case 'VerifySoftwareToken': return verifySoftwareToken(claims, body);
      case 'GlobalSignOut':
        await endSessions(claims.username);
        return {};
      case 'DeleteUser': {
        const out = await route(target, body);
        tokens.revokeTokens(claims.username);
        return out;
      }
      default: return route(target, body);
    }
  }

  return { signUp, withAccessToken, endSessions };
}

module.exports = { makeSelfService };
