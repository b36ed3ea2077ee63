'use strict';
// Who the chat and the other fronts take a caller for: the login of a token the pool still honours,
// with the address the pool holds verified for it, never an address the caller chose. The demo
// login keeps a private group; other customers try to become her, or to outlive their own login.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const {
  SignUpCommand, InitiateAuthCommand, UpdateUserAttributesCommand, GetUserCommand, VerifyUserAttributeCommand,
  GlobalSignOutCommand, ChangePasswordCommand, DeleteUserCommand, ForgotPasswordCommand, ConfirmForgotPasswordCommand,
} = require('@aws-sdk/client-cognito-identity-provider');
const { startCloud } = require('../test_support/cloud');
const { clients, as, ok, decode } = require('../test_support/clients');

const GENERAL = '38efb5f0-1dec-4308-b249-303efd70caba';
const CODE = 'DEMO42';
const WRAP = 'mutation W($plainDEK: String!, $groupId: String!) { wrapDek(plainDEK: $plainDEK, groupId: $groupId) { encryptedDEK kmsKeyId } }';
const CREATE_GROUP = 'mutation C($input: CreateChatGroupInput!) { createChatGroup(input: $input) { id } }';
const JOIN = 'mutation J($groupId: String!, $inviteCode: String) { joinGroup(groupId: $groupId, inviteCode: $inviteCode) { userId } }';
const GET_GROUP = 'query G($id: ID!) { getChatGroup(id: $id) { id inviteCode encryptedDEK } }';
const UNWRAP = 'mutation U($encryptedDEK: String!, $groupId: String!, $userId: String!) { unwrapDek(encryptedDEK: $encryptedDEK, groupId: $groupId, userId: $userId) { plainDEK } }';

let cloud;
let c;
let demo;
let groupId;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  [demo] = await c.signInSeeds(['demo@orvanta.test']);
  groupId = crypto.randomUUID();
  const wrapped = ok(await c.graphql(WRAP, { plainDEK: crypto.randomBytes(32).toString('base64'), groupId }, as(demo))).wrapDek;
  ok(await c.graphql(CREATE_GROUP, { input: {
    id: groupId, name: 'Demo circle', type: 'private', inviteCode: CODE, createdBy: 'x', createdAt: new Date().toISOString(),
    encryptedDEK: wrapped.encryptedDEK, kmsKeyId: wrapped.kmsKeyId, dekVersion: 1, encryptionEnabled: true,
  } }, as(demo)));
  ok(await c.graphql(JOIN, { groupId }, as(demo)));
});
after(async () => cloud && cloud.stop());

// What a login's ID token gets of demo's private group.
async function reachOfDemoGroup(tokens) {
  const group = (await c.graphql(GET_GROUP, { id: groupId }, as(tokens))).body.data.getChatGroup;
  const unwrap = await c.graphql(UNWRAP, { encryptedDEK: 'ignored', groupId, userId: 'demo@orvanta.test' }, as(tokens));
  return { inviteCode: group.inviteCode, encryptedDEK: !!group.encryptedDEK, unwrapped: !!(unwrap.body.data && unwrap.body.data.unwrapDek) };
}
const NO_REACH = { inviteCode: null, encryptedDEK: false, unwrapped: false };

const refresh = async (tokens) => ({
  ...(await c.idp.send(new InitiateAuthCommand({
    AuthFlow: 'REFRESH_TOKEN_AUTH', ClientId: cloud.clientId, AuthParameters: { REFRESH_TOKEN: tokens.RefreshToken },
  }))).AuthenticationResult,
  RefreshToken: tokens.RefreshToken,
});
const update = (tokens, attributes) => c.idp.send(new UpdateUserAttributesCommand({ AccessToken: tokens.AccessToken, UserAttributes: attributes }));
const emailAttribute = (value) => [{ Name: 'email', Value: value }];
const stored = async (tokens) => Object.fromEntries((await c.idp.send(new GetUserCommand({ AccessToken: tokens.AccessToken }))).UserAttributes.map((a) => [a.Name, a.Value]));

test('a customer cannot change her address to another login\'s, in any case; her refreshed token reaches nothing of that login', async () => {
  assert.deepEqual(await reachOfDemoGroup(demo), { inviteCode: CODE, encryptedDEK: true, unwrapped: true }, 'the probe sees what demo reads');
  const mallory = await c.signUp('mallory@example.test', 'Mallory#Login2026');
  for (const address of ['demo@orvanta.test', 'DEMO@Orvanta.Test', 'demo@ORVANTA.test']) {
    await assert.rejects(update(mallory, emailAttribute(address)), { name: 'AliasExistsException' }, address);
  }
  const again = await refresh(mallory);
  assert.equal(decode(again.IdToken).email, 'mallory@example.test');
  assert.deepEqual(await reachOfDemoGroup(again), NO_REACH);
  assert.equal((await stored(mallory)).email, 'mallory@example.test');
});

test('a sign-up cannot take a held address in another case, name another address, or set the pool\'s own attributes', async () => {
  const signUp = (username, attributes) => c.idp.send(new SignUpCommand({ ClientId: cloud.clientId, Username: username, Password: 'Trudy#Login2026', UserAttributes: attributes }));
  await assert.rejects(signUp('Demo@Orvanta.Test', emailAttribute('Demo@Orvanta.Test')), { name: 'UsernameExistsException' });
  await assert.rejects(signUp('trudy@example.test', emailAttribute('demo@orvanta.test')), { name: 'InvalidParameterException' });
  const demoSub = cloud.settings.logins[0].sub;
  await assert.rejects(signUp('trudy@example.test', [{ Name: 'sub', Value: demoSub }]), { name: 'NotAuthorizedException' });
  await assert.rejects(signUp('trudy@example.test', [{ Name: 'email_verified', Value: 'true' }]), { name: 'NotAuthorizedException' });
  // Nothing was made for trudy: her address is still free.
  const trudy = await c.signUp('trudy@example.test', 'Trudy#Login2026');
  assert.notEqual(decode(trudy.IdToken).sub, demoSub);
  // The demo login itself signs in with its address in any case.
  const typed = await c.signIn('DEMO@orvanta.TEST', cloud.settings.logins[0].password);
  assert.equal(decode(typed.IdToken).sub, demoSub);
});

test('a changed address stays unverified until its code is entered: meanwhile the chat takes no address, then the new one', async () => {
  const changer = await c.signUp('changer@example.test', 'Changer#Login2026');
  assert.equal(ok(await c.graphql(JOIN, { groupId: GENERAL }, as(changer))).joinGroup.userId, 'changer@example.test');
  await assert.rejects(update(changer, [...emailAttribute('changed@example.test'), { Name: 'email_verified', Value: 'true' }]), { name: 'NotAuthorizedException' });
  await update(changer, emailAttribute('changed@example.test'));
  const held = await stored(changer);
  assert.deepEqual([held.email, held.email_verified], ['changed@example.test', 'false']);
  const unverified = await refresh(changer);
  assert.equal(decode(unverified.IdToken).email_verified, false);
  // Neither the new token nor the one from before the change acts as any address.
  for (const tokens of [unverified, changer]) {
    const refused = await c.graphql(JOIN, { groupId: GENERAL }, as(tokens));
    assert.equal(refused.body.data.joinGroup, null);
    assert.equal(refused.body.errors[0].errorType, 'Unauthorized');
  }
  const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent('changed@example.test')}`);
  await c.idp.send(new VerifyUserAttributeCommand({ AccessToken: changer.AccessToken, AttributeName: 'email', Code: code }));
  const verified = await refresh(changer);
  assert.equal(decode(verified.IdToken).email_verified, true);
  assert.equal(ok(await c.graphql(JOIN, { groupId: GENERAL }, as(verified))).joinGroup.userId, 'changed@example.test');
});

test('two logins asking for the same free address at once: one of them gets it', async () => {
  const [a, b] = [await c.signUp('racer-a@example.test', 'RacerA#Login2026'), await c.signUp('racer-b@example.test', 'RacerB#Login2026')];
  const results = await Promise.allSettled([a, b].map((who) => update(who, emailAttribute('contested@example.test'))));
  assert.deepEqual(results.map((r) => r.status).sort(), ['fulfilled', 'rejected']);
  assert.equal(results.find((r) => r.status === 'rejected').reason.name, 'AliasExistsException');
  const emails = [(await stored(a)).email, (await stored(b)).email].sort();
  assert.equal(emails.filter((e) => e === 'contested@example.test').length, 1);
});

const reportChatStatus = (tokens) => fetch(`${cloud.reportChatUrl}/status`, { headers: { authorization: `Bearer ${tokens.IdToken}` } }).then((r) => r.status);

test('a global sign-out, a changed or reset password and a deleted login end the earlier ID, access and refresh tokens at every front', async () => {
  const ways = {
    GlobalSignOut: (t) => c.idp.send(new GlobalSignOutCommand({ AccessToken: t.AccessToken })),
    ChangePassword: (t) => c.idp.send(new ChangePasswordCommand({ AccessToken: t.AccessToken, PreviousPassword: 'Ending#Login2026', ProposedPassword: 'Ending#Login2027' })),
    ConfirmForgotPassword: async (t, email) => {
      await c.idp.send(new ForgotPasswordCommand({ ClientId: cloud.clientId, Username: email }));
      const { code } = await cloud.ctl('GET', `/codes?email=${encodeURIComponent(email)}`);
      await c.idp.send(new ConfirmForgotPasswordCommand({ ClientId: cloud.clientId, Username: email, ConfirmationCode: code, Password: 'Ending#Login2028' }));
    },
    DeleteUser: (t) => c.idp.send(new DeleteUserCommand({ AccessToken: t.AccessToken })),
  };
  const outcome = {};
  for (const [way, end] of Object.entries(ways)) {
    const email = `ends-${way.toLowerCase()}@example.test`;
    const tokens = await c.signUp(email, 'Ending#Login2026');
    assert.equal(ok(await c.graphql(JOIN, { groupId: GENERAL }, as(tokens))).joinGroup.userId, email);
    assert.equal(await reportChatStatus(tokens), 200);
    await end(tokens, email);
    outcome[way] = {
      graphql: (await c.graphql(JOIN, { groupId: GENERAL }, as(tokens))).status,
      reportChat: await reportChatStatus(tokens),
      getUser: await c.idp.send(new GetUserCommand({ AccessToken: tokens.AccessToken })).then(() => 'answered', (e) => e.name),
      refresh: await refresh(tokens).then(() => 'answered', (e) => e.name),
    };
  }
  const ended = { graphql: 401, reportChat: 401, getUser: 'NotAuthorizedException', refresh: 'NotAuthorizedException' };
  assert.deepEqual(outcome, { GlobalSignOut: ended, ChangePassword: ended, ConfirmForgotPassword: ended, DeleteUser: ended });
  // The new password signs in, and its tokens work.
  const fresh = await c.signIn('ends-changepassword@example.test', 'Ending#Login2027');
  assert.equal(ok(await c.graphql(JOIN, { groupId: GENERAL }, as(fresh))).joinGroup.userId, 'ends-changepassword@example.test');
});
