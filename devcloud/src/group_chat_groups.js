'use strict';
// Chat groups as the back end keeps them: group keys wrapped with the dev master key (AES key wrap
// under a key derived per group), unwrapped only for members and only from the group's stored
// wrapped key; joining (invite codes for private groups, panel access from the caller's own
// genomes) and leaving; a deleted group's memberships and messages removed with it.
const crypto = require('node:crypto');
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');
const { DELETED_GROUPS } = require('./access_rules');

const GROUP = 'ChatGroup';
const MEMBER = 'GroupMember';
const KMS_KEY_ID = 'devcloud/chat-master-1';
const WRAP_IV = Buffer.from('A6A6A6A6A6A6A6A6', 'hex');
const ACCESS_FLAGS = {
  nutrition: 'has_nutrition_access',
  carrier: 'has_carrier_access',
  celiac: 'has_celiac_access',
  depression: 'has_depression_access',
  fitness: 'has_fitness_access',
  dentistry: 'has_dentistry_access',
  lactation: 'has_lactation_access',
  critical_basic: 'has_critical_basic_access',
  critical_wgs: 'has_critical_wgs_access',
  detox_pgx: 'has_true_detox_pgx_access',
  histamine: 'has_histamine_access',
  skincare: 'has_skincare_access',
  pinnacor: 'has_pinnacor_access',
};

// The master key: ORVANTA_DEVCLOUD_CHAT_MASTER_KEY, else the dev setting (Base64 of 32 bytes).
function masterKeyOf(cfg, env = process.env) {
  const text = env.ORVANTA_DEVCLOUD_CHAT_MASTER_KEY || (cfg.seed && cfg.seed.chatMasterKey);
  const key = Buffer.from(String(text || ''), 'base64');
  if (key.length !== 32) throw new Error('The chat master key must be Base64 of 32 bytes');
  return key;
}

function makeKeyWrap(masterKey) {
  // One key-encryption key per group, so a wrapped key unwraps only for the group it was made for.
  const kekOf = (groupId) => crypto.createHmac('sha256', masterKey).update(`chat-group:${groupId}`).digest();
  return {
    wrap(plainDEK, groupId) {
      const dek = Buffer.from(String(plainDEK || ''), 'base64');
      if (dek.length !== 32) throw new ApiError('plainDEK must be Base64 of 32 bytes', 'BadRequest');
      const cipher = crypto.createCipheriv('id-aes256-wrap', kekOf(groupId), WRAP_IV);
      return Buffer.concat([cipher.update(dek), cipher.final()]).toString('base64');
    },
    unwrap(encryptedDEK, groupId) {
      try {
        const decipher = crypto.createDecipheriv('id-aes256-wrap', kekOf(groupId), WRAP_IV);
        return Buffer.concat([decipher.update(Buffer.from(encryptedDEK, 'base64')), decipher.final()]).toString('base64');
      } catch {
        throw new ApiError('The group key cannot be unwrapped', 'KMSInvalidCiphertextException');
      }
    },
  };
}

function makeGroupChatGroups({ cfg, store, now, ownedGenomes, invites }) {
  const keys = makeKeyWrap(masterKeyOf(cfg));

  function me(caller, field, parent) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.email || !caller.claims.sub) {
      throw new AuthError(field, parent);
    }
    return { email: String(caller.claims.email).toLowerCase(), sub: caller.claims.sub };
  }

  const groupOf = (groupId) => (groupId ? store.get(GROUP, ['id'], { id: String(groupId) }) : null);
  const membershipOf = (groupId, email) => store.get(MEMBER, ['groupId', 'userId'], { groupId: String(groupId), userId: email });
  const isMember = (groupId, email) => !!membershipOf(groupId, email);
  const memberCount = (groupId) => store.all(MEMBER).filter((m) => m.groupId === groupId).length;

  function wrapDek(caller, args, field) {
    me(caller, field, 'Mutation');
    if (!args.groupId) throw new ApiError('groupId is required', 'BadRequest');
    return { encryptedDEK: keys.wrap(args.plainDEK, String(args.groupId)), kmsKeyId: KMS_KEY_ID };
  }

  // The caller comes from the token and the wrapped key from the group: the arguments `userId`
  // and `encryptedDEK` are not trusted.
  function unwrapDek(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const group = groupOf(args.groupId);
    if (!group || !isMember(group.id, who.email)) throw new ApiError('Access denied: not a member of this group', 'Unauthorized');
    if (!group.encryptedDEK) throw new ApiError('The group has no key', 'BadRequest');
    return { plainDEK: keys.unwrap(group.encryptedDEK, group.id) };
  }

  function hasRequiredAccess(caller, requiredAccess) {
    const flag = ACCESS_FLAGS[requiredAccess];
    if (!flag) return false;
    return [...ownedGenomes(caller)].some((custID) => {
      const details = store.get('AccountDetails', ['custID'], { custID });
      return !!details && details[flag] === true;
    });
  }

  const memberResponse = (m) => ({
    groupId: m.groupId, userId: m.userId, owner: m.owner, joinedAt: m.joinedAt, role: m.role || null,
    isOnline: !!m.isOnline, isTyping: !!m.isTyping,
  });

  function joinGroup(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const group = groupOf(args.groupId);
    if (!group) throw new ApiError('Group not found', 'NotFound');
    const existing = membershipOf(group.id, who.email);
    if (existing) return memberResponse(existing);
    const creator = group.createdBy && String(group.createdBy).toLowerCase() === who.email;
    if (group.type === 'private' && !creator) {
      invites.checkJoinCode(caller, group, args.inviteCode);
    } else if (group.type === 'panel_community' && !hasRequiredAccess(caller, group.requiredAccess)) {
      throw new ApiError('Access denied: this community needs its panel', 'Unauthorized');
    } else if (!['public', 'topical', 'panel_community', 'private'].includes(group.type)) {
      throw new ApiError('This group cannot be joined', 'BadRequest');
    }
    const t = now();
    const member = {
      groupId: group.id, userId: who.email, owner: who.sub, joinedAt: t, role: creator ? 'founder' : 'member',
      isOnline: false, isTyping: false, createdAt: t, updatedAt: t,
    };
    store.put(MEMBER, ['groupId', 'userId'], member);
    store.put(GROUP, ['id'], { ...group, memberCount: memberCount(group.id), updatedAt: t });
    return memberResponse(member);
  }

  function leaveGroup(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const member = membershipOf(args.groupId, who.email);
    if (!member) return { success: false, message: 'Not a member of this group' };
    store.delete(MEMBER, ['groupId', 'userId'], member);
    const group = groupOf(args.groupId);
    if (group) store.put(GROUP, ['id'], { ...group, memberCount: memberCount(group.id), updatedAt: now() });
    return { success: true, message: 'Left the group' };
  }

  const guards = {};
  // The creator and the invite code are settled by group_invites.js.
  guards['Mutation.createChatGroup'] = (caller, args, field) => {
    me(caller, field, 'Mutation');
    const input = args.input || {};
    // A deleted group's id is never used again: its members' rows went with it.
    if (input.id !== undefined && input.id !== null && store.get(DELETED_GROUPS, ['id'], { id: String(input.id) })) {
      throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    }
  };

  // A group goes with its memberships and messages; its id is kept with the addresses that were
  // inside it (its own delete event reaches them) and never given to a new group.
  function removeRows(caller, args, value) {
    const id = value && value.id;
    if (!id) return value;
    const members = store.all(MEMBER).filter((m) => m.groupId === id);
    const insiders = [...new Set([...members.map((m) => m.userId), String(value.createdBy || '').toLowerCase()].filter(Boolean))];
    store.put(DELETED_GROUPS, ['id'], { id, insiders, deletedAt: now() });
    for (const m of members) store.delete(MEMBER, ['groupId', 'userId'], m);
    for (const msg of store.all('Message').filter((x) => x.groupId === id)) store.delete('Message', ['id'], msg);
    return value;
  }

  // The seed's groups: public, topical and panel communities, each with its own wrapped key,
  // created by the seed's administrator.
  function seed(groups, admin) {
    const t = now();
    for (const g of groups || []) {
      const dek = crypto.randomBytes(32).toString('base64');
      store.put(GROUP, ['id'], {
        isDefault: false, encryptionEnabled: true, dekVersion: 1, memberCount: 0, onlineCount: 0,
        ...g, createdBy: admin.email, owner: admin.sub, encryptedDEK: keys.wrap(dek, g.id), kmsKeyId: KMS_KEY_ID,
        createdAt: g.createdAt || t, updatedAt: t,
      });
    }
  }

  // The plain key of a group, for the back end's own use (seeding messages, reading reports).
  function groupKey(groupId) {
    const group = groupOf(groupId);
    return group && group.encryptedDEK ? keys.unwrap(group.encryptedDEK, group.id) : null;
  }

  return {
    resolvers: {
      'Mutation.wrapDek': wrapDek,
      'Mutation.unwrapDek': unwrapDek,
      'Mutation.joinGroup': joinGroup,
      'Mutation.leaveGroup': leaveGroup,
    },
    guards,
    results: { 'Mutation.deleteChatGroup': removeRows },
    seed,
    groupKey,
    isMember,
    groupOf,
  };
}

module.exports = { makeGroupChatGroups, makeKeyWrap, masterKeyOf, ACCESS_FLAGS };
