'use strict';
const { test, describe, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const {
  CognitoIdentityProviderClient, SignUpCommand, ConfirmSignUpCommand, InitiateAuthCommand, RespondToAuthChallengeCommand,
  AssociateSoftwareTokenCommand, VerifySoftwareTokenCommand, SetUserMFAPreferenceCommand, ForgotPasswordCommand,
  ConfirmForgotPasswordCommand, GetUserCommand, ResendConfirmationCodeCommand, GlobalSignOutCommand,
} = require('@aws-sdk/client-cognito-identity-provider');
const { startCloud, totp, fakeCreds } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');

let cloud;
let idp;
before(async () => {
  cloud = await startCloud();
  idp = new CognitoIdentityProviderClient({ region: cloud.region, endpoint: cloud.userPoolUrl, credentials: fakeCreds });
});
after(async () => cloud && cloud.stop());

const decode = (jwt) => JSON.parse(Buffer.from(jwt.split('.')[1], 'base64url').toString());

async function passwordSignIn(email, password) {
  return idp.send(new InitiateAuthCommand({
    AuthFlow: 'USER_PASSWORD_AUTH', ClientId: cloud.clientId, AuthParameters: { USERNAME: email, PASSWORD: password },
  }));
}

test('sign-up needs the e-mailed code, then password sign-in, TOTP set-up, MFA sign-in and refresh', async () => {
  const email = 'newcomer@example.test';
  const password = 'Newcomer#2026';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: password, UserAttributes: [{ Name: 'email', Value: email }],
  }));
  await assert.rejects(passwordSignIn(email, password), { name: 'UserNotConfirmedException' });
  await assert.rejects(idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: '000000x' })),
    { name: 'CodeMismatchException' });
  const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  await idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code }));

  const first = await passwordSignIn(email, password);
  const tokens = first.AuthenticationResult;
  const id = decode(tokens.IdToken);
  assert.equal(id.email, email);
  assert.equal(id.aud, cloud.clientId);
  assert.ok(id.iss.startsWith('https://cognito-idp.'), id.iss);
  assert.equal(id.iss.endsWith(`/${cloud.userPoolId}`), true);
  await assert.rejects(passwordSignIn(email, 'Wrong#2026pass'), { name: 'NotAuthorizedException' });

  // On a held clock the codes are those of the dev cloud's time, however long the requests take.
  const at = await cloud.holdClock();
  const assoc = await idp.send(new AssociateSoftwareTokenCommand({ AccessToken: tokens.AccessToken }));
  await idp.send(new VerifySoftwareTokenCommand({ AccessToken: tokens.AccessToken, UserCode: totp(assoc.SecretCode, at) }));
  await idp.send(new SetUserMFAPreferenceCommand({
    AccessToken: tokens.AccessToken, SoftwareTokenMfaSettings: { Enabled: true, PreferredMfa: true },
  }));
  const user = await idp.send(new GetUserCommand({ AccessToken: tokens.AccessToken }));
  assert.deepEqual(user.UserMFASettingList, ['SOFTWARE_TOKEN_MFA']);

  const challenged = await passwordSignIn(email, password);
  assert.equal(challenged.ChallengeName, 'SOFTWARE_TOKEN_MFA');
  const username = challenged.ChallengeParameters.USER_ID_FOR_SRP;
  await assert.rejects(idp.send(new RespondToAuthChallengeCommand({
    ClientId: cloud.clientId, ChallengeName: 'SOFTWARE_TOKEN_MFA', Session: 'made-up-session',
    ChallengeResponses: { USERNAME: username, SOFTWARE_TOKEN_MFA_CODE: totp(assoc.SecretCode, at) },
  })), { name: 'NotAuthorizedException' });
  const done = await idp.send(new RespondToAuthChallengeCommand({
    ClientId: cloud.clientId, ChallengeName: 'SOFTWARE_TOKEN_MFA', Session: challenged.Session,
    ChallengeResponses: { USERNAME: username, SOFTWARE_TOKEN_MFA_CODE: totp(assoc.SecretCode, at) },
  }));
  assert.ok(done.AuthenticationResult.IdToken);

  const refreshed = await idp.send(new InitiateAuthCommand({
    AuthFlow: 'REFRESH_TOKEN_AUTH', ClientId: cloud.clientId, AuthParameters: { REFRESH_TOKEN: done.AuthenticationResult.RefreshToken },
  }));
  assert.equal(decode(refreshed.AuthenticationResult.IdToken).email, email);
  await cloud.releaseClock();
});

test('forgot password sends a code that sets a new password', async () => {
  const { email } = cloud.settings.logins[0];
  await idp.send(new ForgotPasswordCommand({ ClientId: cloud.clientId, Username: email }));
  const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  await idp.send(new ConfirmForgotPasswordCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code, Password: 'Changed#2026pw' }));
  const out = await passwordSignIn(email, 'Changed#2026pw');
  assert.ok(out.AuthenticationResult.AccessToken);
});

test('the administrator login carries the admins group claim', async () => {
  const admin = cloud.settings.logins.find((l) => l.groups.includes('admins'));
  const out = await passwordSignIn(admin.email, admin.password);
  assert.deepEqual(decode(out.AuthenticationResult.IdToken)['cognito:groups'], ['admins']);
  assert.deepEqual(decode(out.AuthenticationResult.AccessToken)['cognito:groups'], ['admins']);
});

test('a forged or expired access token is refused by the pool', async () => {
  const { email, password } = cloud.settings.logins[1];
  const real = (await passwordSignIn(email, password)).AuthenticationResult.AccessToken;
  const [h, p, s] = real.split('.');
  const claims = decode(real);
  const forged = [h, Buffer.from(JSON.stringify({ ...claims, username: 'someone-else' })).toString('base64url'), s].join('.');
  const expired = [h, Buffer.from(JSON.stringify({ ...claims, exp: 1000 })).toString('base64url'), s].join('.');
  for (const token of [forged, expired, 'not-a-token']) {
    await assert.rejects(idp.send(new GetUserCommand({ AccessToken: token })), { name: 'NotAuthorizedException' });
  }
  const ok = await idp.send(new GetUserCommand({ AccessToken: real }));
  assert.equal(ok.UserAttributes.find((a) => a.Name === 'email').Value, email);
});

test('a resent sign-up code replaces the first one', async () => {
  const email = 'resend@example.test';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: 'Resend#2026pass', UserAttributes: [{ Name: 'email', Value: email }],
  }));
  const first = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  const resent = await idp.send(new ResendConfirmationCodeCommand({ ClientId: cloud.clientId, Username: email }));
  assert.equal(resent.CodeDeliveryDetails.DeliveryMedium, 'EMAIL');
  const second = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  if (second.code !== first.code) {
    await assert.rejects(idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: first.code })),
      { name: 'CodeMismatchException' });
  }
  await idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: second.code }));
  await assert.rejects(idp.send(new ResendConfirmationCodeCommand({ ClientId: cloud.clientId, Username: email })),
    { name: 'InvalidParameterException' });
});

test('a reset or a resent code answers alike whether or not the address has a login', async () => {
  const email = 'pending-alike@example.test';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: 'Pending#2026pass', UserAttributes: [{ Name: 'email', Value: email }],
  }));
  const known = cloud.settings.logins[1].email;
  const answers = async (command, address) => (await idp.send(new command({ ClientId: cloud.clientId, Username: address }))).CodeDeliveryDetails;
  const unknown = 'pobody@example.test';
  assert.deepEqual(await answers(ForgotPasswordCommand, known), await answers(ForgotPasswordCommand, `${known[0]}nobody@${known.split('@')[1]}`));
  assert.deepEqual(await answers(ResendConfirmationCodeCommand, email), await answers(ResendConfirmationCodeCommand, unknown));
  assert.deepEqual(await answers(ForgotPasswordCommand, email), { AttributeName: 'email', DeliveryMedium: 'EMAIL', Destination: 'p***@e***' });
  // Only a real login gets a code.
  await assert.rejects(cloud.ctl('GET', `/codes?email=${encodeURIComponent(unknown)}`), /404/);
});

test('global sign-out ends every refresh token of the user', async () => {
  const email = 'signout@example.test';
  const password = 'Signout#2026pass';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: password, UserAttributes: [{ Name: 'email', Value: email }],
  }));
  const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  await idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code }));
  const tokens = (await passwordSignIn(email, password)).AuthenticationResult;
  const refresh = () => idp.send(new InitiateAuthCommand({
    AuthFlow: 'REFRESH_TOKEN_AUTH', ClientId: cloud.clientId, AuthParameters: { REFRESH_TOKEN: tokens.RefreshToken },
  }));
  await refresh();
  await assert.rejects(idp.send(new GlobalSignOutCommand({ AccessToken: 'forged' })), { name: 'NotAuthorizedException' });
  await idp.send(new GlobalSignOutCommand({ AccessToken: tokens.AccessToken }));
  await assert.rejects(refresh(), { name: 'NotAuthorizedException' });
});

test('a confirmation code answers alike whether or not the address has a login', async () => {
  const pending = 'confirm-alike@example.test';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: pending, Password: 'Confirm#2026pass', UserAttributes: [{ Name: 'email', Value: pending }],
  }));
  const confirmed = cloud.settings.logins[1].email;
  const unknown = 'nobody-here@example.test';
  const refusal = (p) => p.then(() => 'accepted', (e) => `${e.name}: ${e.message}`);
  const signUpCode = (address) => refusal(idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: address, ConfirmationCode: '000000' })));
  const wrong = await signUpCode(pending);
  assert.match(wrong, /^CodeMismatchException/);
  assert.deepEqual([await signUpCode(unknown), await signUpCode(confirmed)], [wrong, wrong]);

  await idp.send(new ForgotPasswordCommand({ ClientId: cloud.clientId, Username: confirmed }));
  const resetCode = (address) => refusal(idp.send(new ConfirmForgotPasswordCommand({
    ClientId: cloud.clientId, Username: address, ConfirmationCode: '000000', Password: 'Taken#Over2026',
  })));
  assert.deepEqual([await resetCode(confirmed), await resetCode(unknown), await resetCode(cloud.settings.logins[2].email)], [wrong, wrong, wrong]);

  // A reset without a code, for a login that asked for none, sets no password.
  const victim = cloud.settings.logins[2];
  const r = await fetch(cloud.userPoolUrl, {
    method: 'POST',
    headers: { 'content-type': 'application/x-amz-json-1.1', 'x-amz-target': 'AWSCognitoIdentityProviderService.ConfirmForgotPassword' },
    body: JSON.stringify({ ClientId: cloud.clientId, Username: victim.email, Password: 'Taken#Over2026' }),
  });
  assert.equal(r.status, 400);
  await assert.rejects(passwordSignIn(victim.email, 'Taken#Over2026'), { name: 'NotAuthorizedException' });
  assert.ok((await passwordSignIn(victim.email, victim.password)).AuthenticationResult);
});

test('five different wrong confirmation codes for an address stop further tries for a while', async () => {
  const email = 'guessed-reset@example.test';
  await idp.send(new SignUpCommand({
    ClientId: cloud.clientId, Username: email, Password: 'Guessed#2026pass', UserAttributes: [{ Name: 'email', Value: email }],
  }));
  const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
  const confirm = (address, c) => idp.send(new ConfirmSignUpCommand({ ClientId: cloud.clientId, Username: address, ConfirmationCode: c }));
  const wrong = (i) => String((Number(code) + 1 + i) % 1e6).padStart(6, '0');
  for (const address of [email, 'guessed-nobody@example.test']) {
    // The same wrong code again counts once.
    await assert.rejects(confirm(address, wrong(0)), { name: 'CodeMismatchException' });
    for (let i = 0; i < 5; i += 1) await assert.rejects(confirm(address, wrong(i)), { name: 'CodeMismatchException' });
    await assert.rejects(confirm(address, code), { name: 'LimitExceededException' });
  }
  await assert.rejects(passwordSignIn(email, 'Guessed#2026pass'), { name: 'UserNotConfirmedException' });
});

// Second-factor guesses on a held clock: each lock lasts until the test moves the clock, and the
// codes are those of the dev cloud's time however long the requests take.
describe('wrong second-factor codes count as wrong passwords do', () => {
  const locked = { name: 'NotAuthorizedException', message: 'Password attempts exceeded' };
  let at;
  beforeEach(async () => {
    at = await cloud.holdClock();
  });
  afterEach(() => cloud.releaseClock());

  // A code no step around `time` has, so the pool's tolerance of one step either way cannot take it.
  function wrongCode(secret, time) {
    const near = [-30000, 0, 30000].map((d) => totp(secret, time + d));
    return ['000000', '111111', '222222', '333333'].find((c) => !near.includes(c));
  }

  async function signedUpWithAuthenticator(email, password) {
    const tokens = await clients(cloud).signUp(email, password);
    const { SecretCode } = await idp.send(new AssociateSoftwareTokenCommand({ AccessToken: tokens.AccessToken }));
    return { tokens, secret: SecretCode };
  }

  // A login that signs in with a password and a code: `challenged` signs in with the password,
  // `answer` answers the challenge.
  async function signedUpWithSecondFactor(email, password) {
    const { tokens, secret } = await signedUpWithAuthenticator(email, password);
    await idp.send(new VerifySoftwareTokenCommand({ AccessToken: tokens.AccessToken, UserCode: totp(secret, at) }));
    await idp.send(new SetUserMFAPreferenceCommand({
      AccessToken: tokens.AccessToken, SoftwareTokenMfaSettings: { Enabled: true, PreferredMfa: true },
    }));
    const challenged = async () => {
      const out = await passwordSignIn(email, password);
      assert.equal(out.ChallengeName, 'SOFTWARE_TOKEN_MFA');
      return out;
    };
    const answer = (challenge, code) => idp.send(new RespondToAuthChallengeCommand({
      ClientId: cloud.clientId, ChallengeName: 'SOFTWARE_TOKEN_MFA', Session: challenge.Session,
      ChallengeResponses: { USERNAME: challenge.ChallengeParameters.USER_ID_FOR_SRP, SOFTWARE_TOKEN_MFA_CODE: code },
    }));
    return { secret, challenged, answer };
  }

  test('after a right password each time, five wrong codes lock the login: its right code gives no tokens, its password is refused; only a completed sign-in ends the count', async () => {
    const email = 'mfa-guessed@example.test';
    const password = 'MfaGuessed#2026';
    const { secret, challenged, answer } = await signedUpWithSecondFactor(email, password);

    // A challenge taken before the lock, answered right after it.
    let held;
    for (let i = 0; i < 5; i++) {
      const challenge = await challenged();
      if (i === 4) held = await challenged();
      await assert.rejects(answer(challenge, wrongCode(secret, at)), { name: 'CodeMismatchException' });
    }
    await assert.rejects(answer(held, totp(secret, at)), locked);
    await assert.rejects(passwordSignIn(email, password), locked);

    at = await cloud.advanceClock(1);
    assert.ok((await answer(await challenged(), totp(secret, at))).AuthenticationResult.AccessToken);
    // That sign-in ended the count; wrong codes and wrong passwords add up again from nothing.
    for (let i = 0; i < 3; i++) await assert.rejects(answer(await challenged(), wrongCode(secret, at)), { name: 'CodeMismatchException' });
    for (let i = 0; i < 2; i++) await assert.rejects(passwordSignIn(email, `Wrong#2026pw${i}`), { name: 'NotAuthorizedException', message: 'Incorrect username or password.' });
    await assert.rejects(passwordSignIn(email, password), locked);
  });

  test('wrong codes sent together count as if sent one after another: of eight, five are checked', async () => {
    const { secret, challenged, answer } = await signedUpWithSecondFactor('mfa-crowd@example.test', 'MfaCrowd#2026');
    const challenges = [];
    for (let i = 0; i < 9; i++) challenges.push(await challenged());
    const held = challenges.pop();
    const answers = await Promise.all(challenges.map((c) => answer(c, wrongCode(secret, at)).then(() => 'tokens', (e) => e.message)));
    assert.deepEqual(answers.filter((a) => a !== 'Password attempts exceeded'), Array(5).fill('Incorrect confirmation code'));
    await assert.rejects(answer(held, totp(secret, at)), locked);
  });

  test('five wrong codes for a new authenticator lock the login: the right code is refused, and so is its password', async () => {
    const email = 'mfa-setup-guessed@example.test';
    const password = 'MfaSetupGuessed#2026';
    const { tokens, secret } = await signedUpWithAuthenticator(email, password);
    const verify = (code) => idp.send(new VerifySoftwareTokenCommand({ AccessToken: tokens.AccessToken, UserCode: code }));
    for (let i = 0; i < 5; i++) await assert.rejects(verify(wrongCode(secret, at)), { name: 'CodeMismatchException' });
    await assert.rejects(verify(totp(secret, at)), locked);
    await assert.rejects(passwordSignIn(email, password), locked);
    const user = await idp.send(new GetUserCommand({ AccessToken: tokens.AccessToken }));
    assert.equal(user.UserMFASettingList, undefined);

    at = await cloud.advanceClock(1);
    assert.equal((await verify(totp(secret, at))).Status, 'SUCCESS');
  });
});
