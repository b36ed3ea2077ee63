'use strict';
// Chat profiles: the server sets id and owner, keeps user names unique and unreserved, and hands
// other users' profiles out only in their public form. Notification preferences belong to the
// address they are keyed by.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { CognitoIdentityClient, GetIdCommand } = require('@aws-sdk/client-cognito-identity');
const { startCloud, fakeCreds } = require('../test_support/cloud');
const { clients, decode } = require('../test_support/clients');

const FIELDS = 'id owner username displayName avatarS3Key bio gender emailPrefix ageDeclarationDate createdAt updatedAt';
const CREATE = `mutation C($input: CreateChatUserProfileInput!) { createChatUserProfile(input: $input) { ${FIELDS} } }`;
const UPDATE = `mutation U($input: UpdateChatUserProfileInput!) { updateChatUserProfile(input: $input) { ${FIELDS} } }`;
const GET = `query G($id: ID!) { getChatUserProfile(id: $id) { ${FIELDS} } }`;
const PUBLIC = 'query P($mode: String!, $userId: String, $username: String, $emailPrefix: String) { getPublicProfiles(mode: $mode, userId: $userId, username: $username, emailPrefix: $emailPrefix) { profiles matchCount } }';

let cloud;
let c;
let demo;
let tester;
let riley;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  const [d, , t] = cloud.settings.logins;
  demo = await c.signIn(d.email, d.password);
  tester = await c.signIn(t.email, t.password);
  const r = cloud.settings.logins.find((l) => l.email === 'riley@orvanta.test');
  riley = await c.signIn(r.email, r.password);
});
after(async () => cloud && cloud.stop());

const as = (who) => ({ token: who.IdToken });

test('a created profile takes the caller e-mail as id and subject as owner, whatever was sent', async () => {
  const r = await c.graphql(CREATE, { input: { id: 'someone@else.test', owner: 'intruder', username: 'DemoUser', emailPrefix: 'demo' } }, as(demo));
  assert.equal(r.body.errors, undefined, JSON.stringify(r.body.errors));
  const p = r.body.data.createChatUserProfile;
  assert.equal(p.id, 'demo@orvanta.test');
  assert.equal(p.owner, decode(demo.IdToken).sub);
  assert.equal(p.username, 'demouser');
  const again = await c.graphql(CREATE, { input: { owner: 'x', emailPrefix: 'demo' } }, as(demo));
  assert.ok(again.body.errors);
});

test('user names are unique across users and never reserved', async () => {
  const taken = await c.graphql(CREATE, { input: { owner: 'x', username: 'demouser' } }, as(tester));
  assert.match(taken.body.errors[0].message, /already taken/);
  for (const name of ['Admin', 'orvanta', '1abc', 'ab']) {
    const r = await c.graphql(CREATE, { input: { owner: 'x', username: name } }, as(tester));
    assert.ok(r.body.errors, name);
  }
  const ok = await c.graphql(CREATE, { input: { owner: 'x', username: 'admin_1', displayName: 'Tess', bio: 'Hi', emailPrefix: 'tester' } }, as(tester));
  assert.equal(ok.body.errors, undefined, JSON.stringify(ok.body.errors));
  const own = await c.graphql(UPDATE, { input: { id: 'demo@orvanta.test', username: 'demouser', bio: 'Me' } }, as(demo));
  assert.equal(own.body.errors, undefined, JSON.stringify(own.body.errors));
  assert.equal(own.body.data.updateChatUserProfile.bio, 'Me');
  const steal = await c.graphql(UPDATE, { input: { id: 'demo@orvanta.test', username: 'admin_1' } }, as(demo));
  assert.match(steal.body.errors[0].message, /already taken/);
  const theirs = await c.graphql(UPDATE, { input: { id: 'tester@orvanta.example', bio: 'hacked' } }, as(demo));
  assert.match(theirs.body.errors[0].message, /Not Authorized/);
});

test('only the own profile is read whole; others come through getPublicProfiles, public fields only', async () => {
  const mine = await c.graphql(GET, { id: 'demo@orvanta.test' }, as(demo));
  assert.equal(mine.body.data.getChatUserProfile.id, 'demo@orvanta.test');
  const theirs = await c.graphql(GET, { id: 'tester@orvanta.example' }, as(demo));
  assert.match(theirs.body.errors[0].message, /Not Authorized/);

  const cases = [
    [{ mode: 'byUserId', userId: 'TESTER@orvanta.example' }, 1],
    [{ mode: 'byUsername', username: 'ADMIN_1' }, 1],
    [{ mode: 'byEmailPrefix', emailPrefix: 'Tester' }, 1],
    [{ mode: 'byUsername', username: 'nobody' }, 0],
  ];
  for (const [vars, count] of cases) {
    const r = await c.graphql(PUBLIC, vars, as(demo));
    assert.equal(r.body.errors, undefined, JSON.stringify(r.body.errors));
    const answer = r.body.data.getPublicProfiles;
    const profiles = typeof answer.profiles === 'string' ? JSON.parse(answer.profiles) : answer.profiles;
    assert.equal(answer.matchCount, count, JSON.stringify(vars));
    assert.equal(profiles.length, count);
    if (count) {
      assert.deepEqual(Object.keys(profiles[0]).sort(), ['avatarS3Key', 'bio', 'displayName', 'emailPrefix', 'gender', 'id', 'username']);
      assert.equal(profiles[0].id, 'tester@orvanta.example');
    }
  }
  const anonymous = await c.graphql(PUBLIC, { mode: 'byUsername', username: 'admin_1' }, { apiKey: cloud.apiKey });
  assert.ok(anonymous.body.errors);
});

test('a notification preference can be written only under the caller own address', async () => {
  const CREATE_PREF = 'mutation N($input: CreateNotificationPreferenceInput!) { createNotificationPreference(input: $input) { userId } }';
  const GET_PREF = 'query Q($userId: ID!) { getNotificationPreference(userId: $userId) { userId muteAll } }';
  const foreign = await c.graphql(CREATE_PREF, { input: { userId: 'tester@orvanta.example', muteAll: true } }, as(demo));
  assert.match(foreign.body.errors[0].message, /Not Authorized/);
  const own = await c.graphql(CREATE_PREF, { input: { userId: 'demo@orvanta.test', muteAll: true } }, as(demo));
  assert.equal(own.body.errors, undefined, JSON.stringify(own.body.errors));
  const read = await c.graphql(GET_PREF, { userId: 'demo@orvanta.test' }, as(demo));
  assert.equal(read.body.data.getNotificationPreference.muteAll, true);
  const peek = await c.graphql(GET_PREF, { userId: 'demo@orvanta.test' }, as(tester));
  assert.ok(peek.body.errors);
});

test('the e-mail prefix is the caller\'s own, whatever was sent', async () => {
  const made = await c.graphql(CREATE, { input: { owner: 'x', emailPrefix: 'demo', displayName: 'Not Demo' } }, as(riley));
  assert.equal(made.body.errors, undefined, JSON.stringify(made.body.errors));
  assert.equal(made.body.data.createChatUserProfile.emailPrefix, 'riley');
  const changed = await c.graphql(UPDATE, { input: { id: 'riley@orvanta.test', emailPrefix: 'admin' } }, as(riley));
  assert.equal(changed.body.data.updateChatUserProfile.emailPrefix, 'riley');
  const found = JSON.parse((await c.graphql(PUBLIC, { mode: 'byEmailPrefix', emailPrefix: 'demo' }, as(tester))).body.data.getPublicProfiles.profiles);
  assert.deepEqual(found.map((p) => p.id), ['demo@orvanta.test']);
});

test('an avatar is accepted only from the caller\'s own avatar folder', async () => {
  const identity = new CognitoIdentityClient({ region: cloud.region, endpoint: cloud.identityPoolUrl, credentials: fakeCreds });
  const provider = `cognito-idp.${cloud.region}.amazonaws.com/${cloud.userPoolId}`;
  const idOf = async (who) => (await identity.send(new GetIdCommand({ IdentityPoolId: cloud.identityPoolId, Logins: { [provider]: who.IdToken } }))).IdentityId;
  const [mine, theirs] = [await idOf(riley), await idOf(demo)];
  const update = (avatarS3Key) => c.graphql(UPDATE, { input: { id: 'riley@orvanta.test', avatarS3Key } }, as(riley));
  for (const key of [`avatars/${theirs}/1.png`, `avatars/${mine}/../${theirs}/1.png`, `avatars/${mine}/`, 'reports/x/1.png', `avatars/${mine}`]) {
    const r = await update(key);
    assert.match((r.body.errors || [{}])[0].message || '', /own avatar folder/, String(key));
  }
  for (const key of [`avatars/${mine}/1765000000000.png`, null]) {
    const r = await update(key);
    assert.equal(r.body.errors, undefined, JSON.stringify(r.body.errors));
    assert.equal(r.body.data.updateChatUserProfile.avatarS3Key, key);
  }
  const admin = await c.signIn(cloud.settings.logins[1].email, cloud.settings.logins[1].password);
  const made = await c.graphql(CREATE, { input: { owner: 'x', avatarS3Key: `avatars/${theirs}/1.png` } }, as(admin));
  assert.match(made.body.errors[0].message, /own avatar folder/);
});
