'use strict';
// Handing a chat group to another member in one step: the new owner becomes the group's creator
// and owner and its founder, the old owner an ordinary member. Only the group's owner may do it,
// and only to someone who is already a member.
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');

const GROUP = 'ChatGroup';
const MEMBER = 'GroupMember';
const MEMBER_KEY = ['groupId', 'userId'];

const OWNERSHIP_SCHEMA = {
  mutations: [['transferGroupOwnership', '(groupId: ID!, newOwnerId: String!)', GROUP]],
};

function makeGroupOwnership({ store, now, publish }) {
  function transferGroupOwnership(caller, args, field) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.email) {
      throw new AuthError(field, 'Mutation');
    }
    const email = String(caller.claims.email).toLowerCase();
    const group = store.get(GROUP, ['id'], { id: String(args.groupId || '') });
    if (!group) throw new ApiError('Group not found', 'NotFound');
    if (String(group.createdBy || '').toLowerCase() !== email) {
      throw new ApiError('Only the group\'s owner can transfer it', 'Unauthorized');
    }
    const heirId = String(args.newOwnerId || '').toLowerCase();
    if (heirId === email) throw new ApiError('The group is already yours', 'BadRequest');
    const heir = store.get(MEMBER, MEMBER_KEY, { groupId: group.id, userId: heirId });
    if (!heir) throw new ApiError('The new owner must be a member of the group', 'BadRequest');
    const t = now();
    const mine = store.get(MEMBER, MEMBER_KEY, { groupId: group.id, userId: email });
    if (mine) publish('onUpdateGroupMember', store.put(MEMBER, MEMBER_KEY, { ...mine, role: 'member', updatedAt: t }));
    publish('onUpdateGroupMember', store.put(MEMBER, MEMBER_KEY, { ...heir, role: 'founder', updatedAt: t }));
    const handed = store.put(GROUP, ['id'], { ...group, createdBy: heir.userId, owner: heir.owner, updatedAt: t });
    publish('onUpdateChatGroup', handed);
    return handed;
  }

  return { resolvers: { 'Mutation.transferGroupOwnership': transferGroupOwnership } };
}

module.exports = { makeGroupOwnership, OWNERSHIP_SCHEMA };
