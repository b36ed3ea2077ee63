'use strict';
// Consecutive wrong answers per login, as the real pool counts wrong passwords: after five in a
// row each further attempt waits `baseMs` (one second), then twice as long after every new
// failure, up to 15 minutes. Wrong second-factor codes count alike, so only a completed sign-in
// (every factor right) ends the count; a right password alone does not, or whoever holds the
// password could clear the count between guesses of the code. The caller names the login by a key
// that is the same whatever form of its name was typed (unknown names count too, by the name).
const { CognitoError } = require('cognito-local/lib/errors');

const FREE_ATTEMPTS = 5;
const WRONG_LOGIN = 'Incorrect username or password.';

// What a wrong password or a wrong code answers, as the service words them.
const wrongLogin = () => new CognitoError('NotAuthorizedException', WRONG_LOGIN);
const isWrongLogin = (e) => e instanceof CognitoError && e.code === 'NotAuthorizedException' && e.message === WRONG_LOGIN;
const isCodeMismatch = (e) => e instanceof CognitoError && e.code === 'CodeMismatchException';
const MAX_LOCK_MS = 15 * 60 * 1000;

class PasswordLockouts {
  constructor({ baseMs = 1000, now = Date.now } = {}) {
    this.baseMs = baseMs;
    this.now = now;
    this.byLogin = new Map();
    this.underWay = new Map();
  }

  // Refused while locked, and while as many answers are under way as may still fail before the
  // lock: answers sent together would otherwise all pass this check before any of them counted.
  check(key) {
    const entry = this.byLogin.get(key) || { failures: 0, until: 0 };
    const running = this.underWay.get(key) || 0;
    if (entry.until > this.now() || running >= Math.max(1, FREE_ATTEMPTS - entry.failures)) {
      throw new CognitoError('NotAuthorizedException', 'Password attempts exceeded');
    }
  }

  // Checks one answer to a secret of the login (a password, a code) and counts it as a failure
  // when `answer` throws what `isWrong` picks.
  async attempt(key, answer, isWrong) {
    this.check(key);
    this.underWay.set(key, (this.underWay.get(key) || 0) + 1);
    try {
      return await answer();
    } catch (e) {
      if (isWrong(e)) this.failed(key);
      throw e;
    } finally {
      const left = this.underWay.get(key) - 1;
      if (left > 0) this.underWay.set(key, left);
      else this.underWay.delete(key);
    }
  }

  failed(key) {
    const entry = this.byLogin.get(key) || { failures: 0, until: 0 };
    entry.failures += 1;
    if (entry.failures >= FREE_ATTEMPTS) {
      entry.until = this.now() + Math.min(MAX_LOCK_MS, this.baseMs * 2 ** (entry.failures - FREE_ATTEMPTS));
    }
    this.byLogin.set(key, entry);
  }

  succeeded(key) {
    this.byLogin.delete(key);
  }
}

module.exports = { PasswordLockouts, wrongLogin, isWrongLogin, isCodeMismatch };
