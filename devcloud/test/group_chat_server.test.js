'use strict';
// Group chat and moderation on the server, with two customer logins and an administrator: group
// keys only for members and only from the group's stored key, invite codes hidden from
// non-members, panel communities by the caller's own genomes, reports stored as pending user flags,
// and decisions (bans, mutes) held by the server.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startCloud } = require('../test_support/cloud');
const { clients, as, ok, errorOf } = require('../test_support/clients');

const GROUP_FIELDS = 'id name type inviteCode createdBy encryptedDEK kmsKeyId memberCount encryptionEnabled';
const CREATE_GROUP = `mutation C($input: CreateChatGroupInput!) { createChatGroup(input: $input) { ${GROUP_FIELDS} } }`;
const GET_GROUP = `query G($id: ID!) { getChatGroup(id: $id) { ${GROUP_FIELDS} } }`;
const LIST_GROUPS = `query L($filter: ModelChatGroupFilterInput) { listChatGroups(filter: $filter, limit: 100) { items { ${GROUP_FIELDS} } nextToken } }`;
const BY_CODE = `query B($inviteCode: String!) { byInviteCode(inviteCode: $inviteCode) { items { ${GROUP_FIELDS} } } }`;
const WRAP = 'mutation W($plainDEK: String!, $groupId: String!) { wrapDek(plainDEK: $plainDEK, groupId: $groupId) { encryptedDEK kmsKeyId } }';
const UNWRAP = 'mutation U($encryptedDEK: String!, $groupId: String!, $userId: String!) { unwrapDek(encryptedDEK: $encryptedDEK, groupId: $groupId, userId: $userId) { plainDEK } }';
const JOIN = 'mutation J($groupId: String!, $inviteCode: String) { joinGroup(groupId: $groupId, inviteCode: $inviteCode) { groupId userId owner joinedAt role } }';
const LEAVE = 'mutation L($groupId: String!) { leaveGroup(groupId: $groupId) { success message } }';
const CREATE_MESSAGE = 'mutation M($input: CreateMessageInput!) { createMessage(input: $input) { id groupId userId content } }';
const SEND = 'mutation S($groupId: ID!, $content: String!, $createdAt: AWSDateTime!) { sendMessage(groupId: $groupId, content: $content, createdAt: $createdAt) { id } }';
const EVENT_FIELDS = 'id messageId groupId userId reportedBy eventType category severity decryptedContent reviewStatus reviewedBy reviewNotes actionTaken createdAt updatedAt';
const CREATE_EVENT = `mutation E($input: CreateModerationEventInput!) { createModerationEvent(input: $input) { ${EVENT_FIELDS} } }`;
const UPDATE_EVENT = `mutation U($input: UpdateModerationEventInput!) { updateModerationEvent(input: $input) { ${EVENT_FIELDS} } }`;
const MY_EVENTS = 'query H($limit: Int, $nextToken: String) { getUserModerationEvents(limit: $limit, nextToken: $nextToken) { items nextToken } }';

const GENERAL = '38efb5f0-1dec-4308-b249-303efd70caba';
const INTRODUCTIONS = 'f7f64193-0cae-4a2e-8895-e276a44d882f';
const DETOX_COMMUNITY = '691e3035-e32d-4964-aa77-822d6b80944a';

let cloud;
let c;
let demo;
let admin;
let tester;
let riley;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  [demo, admin, tester, riley] = await c.signInSeeds(['demo@orvanta.test', 'admin@orvanta.test', 'tester@orvanta.example', 'riley@orvanta.test']);
});
after(async () => cloud && cloud.stop());

const subOf = (email) => cloud.settings.logins.find((l) => l.email === email).sub;

function encrypt(keyBase64, text) {
  const iv = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', Buffer.from(keyBase64, 'base64'), iv);
  const ct = Buffer.concat([cipher.update(text, 'utf8'), cipher.final()]);
  return Buffer.concat([iv, ct, cipher.getAuthTag()]).toString('base64');
}

async function createPrivateGroup(who, name, inviteCode) {
  const id = crypto.randomUUID();
  const wrapped = ok(await c.graphql(WRAP, { plainDEK: crypto.randomBytes(32).toString('base64'), groupId: id }, as(who))).wrapDek;
  const created = ok(await c.graphql(CREATE_GROUP, {
    input: {
      id, name, type: 'private', inviteCode, createdBy: 'someone-else@orvanta.test', createdAt: new Date().toISOString(),
      isDefault: false, encryptedDEK: wrapped.encryptedDEK, kmsKeyId: wrapped.kmsKeyId, dekVersion: 1, encryptionEnabled: true,
    },
  }, as(who))).createChatGroup;
  ok(await c.graphql(JOIN, { groupId: id }, as(who)));
  return { created, wrapped };
}

test('a member unwraps the group key from the stored wrapped key; a non-member is refused whatever userId it names', async () => {
  ok(await c.graphql(JOIN, { groupId: GENERAL }, as(tester)));
  const mine = ok(await c.graphql(UNWRAP, { encryptedDEK: 'not-the-key', groupId: GENERAL, userId: 'anyone@x.test' }, as(tester))).unwrapDek;
  assert.equal(Buffer.from(mine.plainDEK, 'base64').length, 32);

  const refused = await c.graphql(UNWRAP, { encryptedDEK: 'x', groupId: GENERAL, userId: 'tester@orvanta.example' }, as(riley));
  assert.match(errorOf(refused), /Access denied/);
  assert.equal(refused.body.data.unwrapDek, null);
  const unknown = await c.graphql(UNWRAP, { encryptedDEK: 'x', groupId: 'no-such-group', userId: 'riley@orvanta.test' }, as(riley));
  assert.match(errorOf(unknown), /Access denied/);
});

test('a key wrapped for one group does not unwrap as another group', async () => {
  const plain = crypto.randomBytes(32).toString('base64');
  const forA = ok(await c.graphql(WRAP, { plainDEK: plain, groupId: 'group-a' }, as(tester))).wrapDek;
  assert.notEqual(forA.encryptedDEK, plain);
  assert.ok(forA.kmsKeyId);
  const id = crypto.randomUUID();
  ok(await c.graphql(CREATE_GROUP, { input: { id, name: 'Moved key', type: 'private', inviteCode: 'MOVED1', createdBy: 'x', createdAt: new Date().toISOString(), encryptedDEK: forA.encryptedDEK, encryptionEnabled: true } }, as(tester)));
  ok(await c.graphql(JOIN, { groupId: id }, as(tester)));
  const r = await c.graphql(UNWRAP, { encryptedDEK: forA.encryptedDEK, groupId: id, userId: 'tester@orvanta.example' }, as(tester));
  assert.match(errorOf(r), /cannot be unwrapped/);
  const bad = await c.graphql(WRAP, { plainDEK: 'short', groupId: id }, as(tester));
  assert.match(errorOf(bad), /32 bytes/);
});

test('a non-member never sees a private group\'s code or wrapped key; the code joins, in any case', async () => {
  const { created } = await createPrivateGroup(tester, 'Tester friends', 'K7Q2ZD');
  assert.equal(created.createdBy, 'tester@orvanta.example');
  assert.equal(created.inviteCode, 'K7Q2ZD');

  const seen = ok(await c.graphql(GET_GROUP, { id: created.id }, as(riley))).getChatGroup;
  assert.equal(seen.inviteCode, null);
  assert.equal(seen.encryptedDEK, null);
  const listed = ok(await c.graphql(LIST_GROUPS, { filter: { type: { eq: 'private' } } }, as(riley))).listChatGroups.items;
  assert.ok(listed.length > 0);
  for (const g of listed) assert.equal(g.inviteCode, null, g.name);
  // Filters match the group as the non-member sees it.
  for (const filter of [{ inviteCode: { beginsWith: 'K' } }, { and: [{ encryptedDEK: { attributeExists: true } }] }]) {
    assert.ok(!ok(await c.graphql(LIST_GROUPS, { filter }, as(riley))).listChatGroups.items.some((g) => g.id === created.id));
    assert.ok(ok(await c.graphql(LIST_GROUPS, { filter }, as(tester))).listChatGroups.items.some((g) => g.id === created.id));
  }
  const found = ok(await c.graphql(BY_CODE, { inviteCode: 'K7Q2ZD' }, as(riley))).byInviteCode.items;
  assert.equal(found.length, 1);
  assert.equal(found[0].encryptedDEK, null);

  assert.match(errorOf(await c.graphql(JOIN, { groupId: created.id }, as(riley))), /Invalid invite code/);
  assert.match(errorOf(await c.graphql(JOIN, { groupId: created.id, inviteCode: 'K7Q2ZX' }, as(riley))), /Invalid invite code/);
  const joined = ok(await c.graphql(JOIN, { groupId: created.id, inviteCode: ' k7q2zd ' }, as(riley))).joinGroup;
  assert.equal(joined.userId, 'riley@orvanta.test');
  assert.equal(joined.role, 'member');
  const insider = ok(await c.graphql(GET_GROUP, { id: created.id }, as(riley))).getChatGroup;
  assert.equal(insider.inviteCode, 'K7Q2ZD');
  assert.equal(insider.memberCount, 2);
  ok(await c.graphql(UNWRAP, { encryptedDEK: 'x', groupId: created.id, userId: 'riley@orvanta.test' }, as(riley)));

  const left = ok(await c.graphql(LEAVE, { groupId: created.id }, as(riley))).leaveGroup;
  assert.equal(left.success, true);
  assert.equal(ok(await c.graphql(GET_GROUP, { id: created.id }, as(tester))).getChatGroup.memberCount, 1);
  assert.equal(ok(await c.graphql(GET_GROUP, { id: created.id }, as(riley))).getChatGroup.inviteCode, null);

  const twice = await c.graphql(CREATE_GROUP, { input: { id: crypto.randomUUID(), name: 'Copy', type: 'private', inviteCode: 'k7q2zd', createdBy: 'x', createdAt: new Date().toISOString() } }, as(riley));
  assert.match(errorOf(twice), /already in use/);
});

test('panel communities open by the caller\'s own genomes', async () => {
  // The tester's genomes have hormone access but not detox and PGx.
  assert.match(errorOf(await c.graphql(JOIN, { groupId: DETOX_COMMUNITY }, as(tester))), /Access denied/);
  ok(await c.graphql(JOIN, { groupId: DETOX_COMMUNITY }, as(demo)));
});

test('a non-administrator\'s report is a pending user flag; its ban does nothing; an administrator\'s mute holds', async () => {
  ok(await c.graphql(JOIN, { groupId: GENERAL }, as(admin)));
  const key = ok(await c.graphql(UNWRAP, { encryptedDEK: 'x', groupId: GENERAL, userId: 'admin@orvanta.test' }, as(admin))).unwrapDek.plainDEK;
  const message = ok(await c.graphql(CREATE_MESSAGE, { input: {
    groupId: GENERAL, userId: 'tester@orvanta.example', owner: subOf('tester@orvanta.example'), content: encrypt(key, 'You are all wrong'), createdAt: new Date().toISOString(),
  } }, as(admin))).createMessage;

  const report = ok(await c.graphql(CREATE_EVENT, { input: {
    messageId: message.id, groupId: GENERAL, userId: 'demo@orvanta.test', reportedBy: 'admin@orvanta.test', eventType: 'admin_review',
    category: 'abuse', severity: 'critical', reviewStatus: 'action_taken', actionTaken: 'ban', reviewedBy: 'riley@orvanta.test',
    decryptedContent: 'made up', createdAt: new Date().toISOString(),
  } }, as(riley))).createModerationEvent;
  assert.equal(report.eventType, 'user_flag');
  assert.equal(report.reviewStatus, 'pending');
  assert.equal(report.reportedBy, 'riley@orvanta.test');
  assert.equal(report.userId, 'tester@orvanta.example');
  assert.equal(report.actionTaken, null);
  assert.equal(report.reviewedBy, null);
  assert.equal(report.category, 'abuse');
  // The text the server read reaches administrators only.
  assert.equal(report.decryptedContent, null);
  const stored = ok(await c.graphql(`query G($id: ID!) { getModerationEvent(id: $id) { ${EVENT_FIELDS} } }`, { id: report.id }, as(admin))).getModerationEvent;
  assert.equal(stored.decryptedContent, 'You are all wrong');

  // The tester is not banned: a send is not refused for moderation.
  const sendAt = () => ({ groupId: GENERAL, content: encrypt(key, 'hi'), createdAt: new Date().toISOString() });
  assert.doesNotMatch(errorOf(await c.graphql(SEND, sendAt(), as(tester))), /banned|muted|suspended/);
  const refusedUpdate = await c.graphql(UPDATE_EVENT, { input: { id: report.id, reviewStatus: 'action_taken', actionTaken: 'ban' } }, as(riley));
  assert.match(errorOf(refusedUpdate), /Not Authorized/);

  const muted = ok(await c.graphql(UPDATE_EVENT, { input: { id: report.id, reviewStatus: 'action_taken', actionTaken: 'mute_1h', reviewedBy: 'admin@orvanta.test' } }, as(admin))).updateModerationEvent;
  assert.equal(muted.actionTaken, 'mute_1h');
  assert.match(errorOf(await c.graphql(SEND, sendAt(), as(tester))), /You are muted in this group until /);
  // The mute is for that group only.
  assert.doesNotMatch(errorOf(await c.graphql(SEND, { ...sendAt(), groupId: INTRODUCTIONS }, as(tester))), /muted/);

  const mine = ok(await c.graphql(MY_EVENTS, { limit: 50 }, as(tester))).getUserModerationEvents;
  const items = typeof mine.items === 'string' ? JSON.parse(mine.items) : mine.items;
  assert.equal(items.length, 1);
  assert.equal(items[0].actionTaken, 'mute_1h');
  assert.ok(items[0].updatedAt);
  assert.notEqual(items[0].reportedBy, 'riley@orvanta.test');
  assert.equal(items[0].decryptedContent, undefined);
  const theirs = ok(await c.graphql(MY_EVENTS, { limit: 50 }, as(riley))).getUserModerationEvents;
  assert.deepEqual(typeof theirs.items === 'string' ? JSON.parse(theirs.items) : theirs.items, []);

  ok(await c.graphql(UPDATE_EVENT, { input: { id: report.id, actionTaken: 'revoked_mute_1h' } }, as(admin)));
  assert.doesNotMatch(errorOf(await c.graphql(SEND, sendAt(), as(tester))), /muted/);
});

test('a user\'s events come page by page', async () => {
  const key = ok(await c.graphql(UNWRAP, { encryptedDEK: 'x', groupId: GENERAL, userId: 'admin@orvanta.test' }, as(admin))).unwrapDek.plainDEK;
  for (let i = 0; i < 3; i += 1) {
    const m = ok(await c.graphql(CREATE_MESSAGE, { input: { groupId: GENERAL, userId: 'demo@orvanta.test', owner: subOf('demo@orvanta.test'), content: encrypt(key, `m${i}`), createdAt: new Date().toISOString() } }, as(admin))).createMessage;
    ok(await c.graphql(CREATE_EVENT, { input: { messageId: m.id, groupId: GENERAL, userId: 'x', reportedBy: 'x', category: 'spam', createdAt: new Date().toISOString() } }, as(riley)));
  }
  const seen = [];
  let nextToken = null;
  do {
    const pageOf = ok(await c.graphql(MY_EVENTS, { limit: 2, nextToken }, as(demo))).getUserModerationEvents;
    const items = typeof pageOf.items === 'string' ? JSON.parse(pageOf.items) : pageOf.items;
    assert.ok(items.length <= 2);
    seen.push(...items.map((e) => e.id));
    nextToken = pageOf.nextToken;
  } while (nextToken);
  assert.equal(new Set(seen).size, 3);
});
