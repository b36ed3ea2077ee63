'use strict';
// A private group's invite code and creator as the server holds them, with three logins: codes
// unique on create and on update, guessing limited per login, the creator set by the server.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startCloud } = require('../test_support/cloud');
const { clients, as, ok, errorOf } = require('../test_support/clients');

const GROUP_FIELDS = 'id name type inviteCode createdBy';
const CREATE_GROUP = `mutation C($input: CreateChatGroupInput!) { createChatGroup(input: $input) { ${GROUP_FIELDS} } }`;
const UPDATE_GROUP = `mutation U($input: UpdateChatGroupInput!) { updateChatGroup(input: $input) { ${GROUP_FIELDS} } }`;
const GET_GROUP = `query G($id: ID!) { getChatGroup(id: $id) { ${GROUP_FIELDS} } }`;
const BY_CODE = `query B($inviteCode: String!) { byInviteCode(inviteCode: $inviteCode) { items { ${GROUP_FIELDS} } } }`;
const JOIN = 'mutation J($groupId: String!, $inviteCode: String) { joinGroup(groupId: $groupId, inviteCode: $inviteCode) { userId } }';

let cloud;
let c;
let tester;
let riley;
let demo;
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  [tester, riley, demo] = await c.signInSeeds(['tester@orvanta.example', 'riley@orvanta.test', 'demo@orvanta.test']);
});
after(async () => cloud && cloud.stop());


async function createPrivateGroup(who, inviteCode, extra = {}) {
  return ok(await c.graphql(CREATE_GROUP, {
    input: { id: crypto.randomUUID(), name: `Circle ${inviteCode}`, type: 'private', inviteCode, createdBy: 'x', createdAt: new Date().toISOString(), ...extra },
  }, as(who))).createChatGroup;
}

test('invite codes are unique among all groups on update as on create', async () => {
  const taken = await createPrivateGroup(tester, 'UPD4T1');
  const mine = await createPrivateGroup(riley, 'UPD4T2');
  assert.match(errorOf(await c.graphql(CREATE_GROUP, {
    input: { id: crypto.randomUUID(), name: 'Copy', type: 'private', inviteCode: ' upd4t1 ', createdBy: 'x', createdAt: new Date().toISOString() },
  }, as(demo))), /already in use/);
  // Another group's code, in any case and with blanks, is refused on update too.
  assert.match(errorOf(await c.graphql(UPDATE_GROUP, { input: { id: mine.id, inviteCode: ' upd4t1' } }, as(riley))), /already in use/);
  assert.equal(ok(await c.graphql(GET_GROUP, { id: mine.id }, as(riley))).getChatGroup.inviteCode, 'UPD4T2');
  // The group's own code may be sent again, and a free code is stored as the code is compared.
  assert.equal(ok(await c.graphql(UPDATE_GROUP, { input: { id: mine.id, inviteCode: 'UPD4T2', name: 'Renamed' } }, as(riley))).updateChatGroup.inviteCode, 'UPD4T2');
  assert.equal(ok(await c.graphql(UPDATE_GROUP, { input: { id: mine.id, inviteCode: ' upd4t3 ' } }, as(riley))).updateChatGroup.inviteCode, 'UPD4T3');
  ok(await c.graphql(JOIN, { groupId: mine.id, inviteCode: 'upd4t3' }, as(demo)));
  assert.equal(taken.inviteCode, 'UPD4T1');
});

test('a group\'s creator is set by the server and changed only by the ownership transfer', async () => {
  const group = await createPrivateGroup(tester, 'CR3AT1', { createdBy: 'riley@orvanta.test' });
  assert.equal(group.createdBy, 'tester@orvanta.example');
  const moved = await c.graphql(UPDATE_GROUP, { input: { id: group.id, createdBy: 'riley@orvanta.test' } }, as(tester));
  assert.match(errorOf(moved), /transferGroupOwnership/);
  assert.equal(ok(await c.graphql(GET_GROUP, { id: group.id }, as(tester))).getChatGroup.createdBy, 'tester@orvanta.example');
  // Sending the creator it already has changes nothing and is not refused.
  ok(await c.graphql(UPDATE_GROUP, { input: { id: group.id, createdBy: 'tester@orvanta.example', name: 'Still mine' } }, as(tester)));
  // Had the owner named riley the creator, riley would join without the code.
  assert.match(errorOf(await c.graphql(JOIN, { groupId: group.id }, as(riley))), /Invalid invite code/);
});

test('wrong invite codes count against the login that tries them, by look-up and by join', async () => {
  const group = await createPrivateGroup(tester, 'GU3SS1');
  const guesser = await c.signUp(`guesser-${crypto.randomUUID()}@example.test`, 'Guesser#2026pw');
  const wrong = (i) => `WR0NG${String.fromCharCode(65 + i)}`;
  const lookUp = (code, who = guesser) => c.graphql(BY_CODE, { inviteCode: code }, as(who));
  // The same wrong code again counts once; a right look-up ends nothing.
  for (let i = 0; i < 3; i += 1) assert.deepEqual(ok(await lookUp(wrong(0))).byInviteCode.items, []);
  for (let i = 1; i < 6; i += 1) assert.deepEqual(ok(await lookUp(wrong(i))).byInviteCode.items, []);
  assert.equal(ok(await lookUp('GU3SS1')).byInviteCode.items[0].id, group.id);
  for (let i = 6; i < 10; i += 1) {
    assert.match(errorOf(await c.graphql(JOIN, { groupId: group.id, inviteCode: wrong(i) }, as(guesser))), /Invalid invite code/);
  }
  // Ten different wrong codes: even the right one is refused to this login, by look-up and by join.
  assert.match(errorOf(await lookUp('GU3SS1')), /Too many wrong invite codes/);
  assert.match(errorOf(await c.graphql(JOIN, { groupId: group.id, inviteCode: 'GU3SS1' }, as(guesser))), /Too many wrong invite codes/);
  // Another login is not held up by them.
  assert.equal(ok(await lookUp('GU3SS1', riley)).byInviteCode.items[0].id, group.id);
  ok(await c.graphql(JOIN, { groupId: group.id, inviteCode: 'GU3SS1' }, as(riley)));
});
