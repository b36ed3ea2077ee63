'use strict';
// Handing a chat group over: only its owner may, only to a member; afterwards the new owner is the
// group's creator and founder and may change the group, and the old owner is a plain member.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startCloud } = require('../test_support/cloud');
const { clients, as, ok, errorOf } = require('../test_support/clients');

const CREATE_GROUP = 'mutation C($input: CreateChatGroupInput!) { createChatGroup(input: $input) { id createdBy } }';
const UPDATE_GROUP = 'mutation U($input: UpdateChatGroupInput!) { updateChatGroup(input: $input) { id name } }';
const GET_GROUP = 'query G($id: ID!) { getChatGroup(id: $id) { id name createdBy } }';
const JOIN = 'mutation J($groupId: String!, $inviteCode: String) { joinGroup(groupId: $groupId, inviteCode: $inviteCode) { role } }';
const MEMBERS = 'query M($filter: ModelGroupMemberFilterInput) { listGroupMembers(filter: $filter, limit: 50) { items { userId role } } }';
const UPDATE_MEMBER = 'mutation UM($input: UpdateGroupMemberInput!) { updateGroupMember(input: $input) { userId role } }';
const TRANSFER = 'mutation T($groupId: ID!, $newOwnerId: String!) { transferGroupOwnership(groupId: $groupId, newOwnerId: $newOwnerId) { id createdBy } }';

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

const rolesOf = async (groupId, who) => Object.fromEntries(
  ok(await c.graphql(MEMBERS, { filter: { groupId: { eq: groupId } } }, as(who))).listGroupMembers.items.map((m) => [m.userId, m.role]));

test('the owner hands the group to a member: both memberships and the group change, the new owner may edit it', async () => {
  const id = crypto.randomUUID();
  ok(await c.graphql(CREATE_GROUP, { input: { id, name: 'Handed over', type: 'public', createdBy: 'x', createdAt: new Date().toISOString() } }, as(tester)));
  ok(await c.graphql(JOIN, { groupId: id }, as(tester)));
  ok(await c.graphql(JOIN, { groupId: id }, as(riley)));

  // The generic member update is refused; a non-owner and a non-member heir are refused too.
  assert.notEqual(errorOf(await c.graphql(UPDATE_MEMBER, { input: { groupId: id, userId: 'riley@orvanta.test', role: 'founder' } }, as(tester))), '');
  assert.match(errorOf(await c.graphql(TRANSFER, { groupId: id, newOwnerId: 'riley@orvanta.test' }, as(riley))), /Only the group's owner/);
  assert.match(errorOf(await c.graphql(TRANSFER, { groupId: id, newOwnerId: 'demo@orvanta.test' }, as(tester))), /must be a member/);
  assert.match(errorOf(await c.graphql(TRANSFER, { groupId: crypto.randomUUID(), newOwnerId: 'riley@orvanta.test' }, as(tester))), /not found/);
  assert.deepEqual(await rolesOf(id, tester), { 'tester@orvanta.example': 'founder', 'riley@orvanta.test': 'member' });

  const handed = ok(await c.graphql(TRANSFER, { groupId: id, newOwnerId: 'Riley@orvanta.test' }, as(tester))).transferGroupOwnership;
  assert.equal(handed.createdBy, 'riley@orvanta.test');
  assert.deepEqual(await rolesOf(id, riley), { 'tester@orvanta.example': 'member', 'riley@orvanta.test': 'founder' });
  assert.equal(ok(await c.graphql(GET_GROUP, { id }, as(demo))).getChatGroup.createdBy, 'riley@orvanta.test');

  // Ownership moved with it: the new owner edits the group, the old one no longer can or can hand it on.
  assert.equal(ok(await c.graphql(UPDATE_GROUP, { input: { id, name: 'Renamed by Riley' } }, as(riley))).updateChatGroup.name, 'Renamed by Riley');
  assert.notEqual(errorOf(await c.graphql(UPDATE_GROUP, { input: { id, name: 'Back' } }, as(tester))), '');
  assert.match(errorOf(await c.graphql(TRANSFER, { groupId: id, newOwnerId: 'riley@orvanta.test' }, as(tester))), /Only the group's owner/);
});
