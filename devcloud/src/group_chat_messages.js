'use strict';
// Chat messages and presence as the back end keeps them: sendMessage stores a message with the
// server's id, owner and time for members who are neither muted in the group nor banned, and
// hands the event to the group's members only; updateMemberPresence changes the caller's own
// membership, keeps the group's onlineCount, and a member whose heartbeats stop (three missed)
// goes offline by itself.
const crypto = require('node:crypto');
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');

const MESSAGE = 'Message';
const MEMBER = 'GroupMember';
const GROUP = 'ChatGroup';
const EVENT = 'ModerationEvent';
const MEMBER_KEY = ['groupId', 'userId'];
const MAX_DEPTH = 4;
const MAX_CONTENT = 64 * 1024;
const MAX_MENTIONS = 50;
const MISSED_HEARTBEATS = 3;
const SERVER_KEPT = ['userId', 'groupId', 'owner', 'createdAt', 'parentMessageId', 'depth', 'replyCount'];
// A moderator's decision, by action code: its scope and how long it lasts (null: until revoked).
const ACTIONS = {
  ban: { everyGroup: true, kind: 'banned', ms: null },
  suspend: { everyGroup: true, kind: 'suspended', ms: null },
  mute_1h: { everyGroup: false, kind: 'muted', ms: 3600e3 },
  mute_24h: { everyGroup: false, kind: 'muted', ms: 86400e3 },
  mute_7d: { everyGroup: false, kind: 'muted', ms: 604800e3 },
};

const lower = (v) => (typeof v === 'string' ? v.toLowerCase() : v);

// A message text as the application encrypts it: Base64 of IV, AES-256-GCM ciphertext and tag.
function seal(text, keyBase64) {
  const iv = crypto.randomBytes(12);
  const cipher = crypto.createCipheriv('aes-256-gcm', Buffer.from(keyBase64, 'base64'), iv);
  const body = Buffer.concat([cipher.update(text, 'utf8'), cipher.final()]);
  return Buffer.concat([iv, body, cipher.getAuthTag()]).toString('base64');
}

// `membership(groupId, email)`: the member record or null; `restriction(email, groupId, at)`:
// 'banned', 'suspended', 'muted' or null. Both default to reading the store.
// `rows(model, caller)`: the rows the caller may read (the access layer's).
function makeGroupChatMessages({ store, now, publish, heartbeatMs = 60000, membership, restriction, rows }) {
  const memberOf = membership || ((groupId, email) => store.get(MEMBER, MEMBER_KEY, { groupId, userId: email }));

  function restrictionFromEvents(email, groupId, at) {
    let found = null;
    for (const e of store.all(EVENT)) {
      if (lower(e.userId) !== email || e.reviewStatus !== 'action_taken') continue;
      const action = ACTIONS[e.actionTaken];
      if (!action || (!action.everyGroup && e.groupId !== groupId)) continue;
      const from = Date.parse(e.updatedAt || e.createdAt || 0);
      if (action.ms !== null && !(from + action.ms > at)) continue;
      if (action.kind !== 'muted' || !found) found = action.kind;
    }
    return found;
  }
  const restrictedAs = restriction || restrictionFromEvents;

  function me(caller, field, parent) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.email || !caller.claims.sub) {
      throw new AuthError(field, parent);
    }
    return { email: lower(caller.claims.email), sub: caller.claims.sub };
  }

  function requireMember(groupId, who) {
    const member = groupId ? memberOf(groupId, who.email) : null;
    if (!member) throw new ApiError('Access denied: not a member of this group', 'Unauthorized');
    return member;
  }

  function sendMessage(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    requireMember(args.groupId, who);
    const state = restrictedAs(who.email, args.groupId, Date.now());
    if (state === 'banned' || state === 'suspended') throw new ApiError(`Access denied: your account is ${state}`, 'Unauthorized');
    if (state === 'muted') throw new ApiError('You are muted in this group', 'Unauthorized');
    if (typeof args.content !== 'string' || !args.content || args.content.length > MAX_CONTENT) {
      throw new ApiError('content must be a non-empty text', 'BadRequest');
    }
    let parent = null;
    if (args.parentMessageId) {
      parent = store.get(MESSAGE, ['id'], { id: args.parentMessageId });
      if (!parent || parent.groupId !== args.groupId) throw new ApiError('Parent message not found in this group', 'BadRequest');
    }
    // The depth follows from the parent, whatever the client says.
    const depth = parent ? (parent.depth || 0) + 1 : 0;
    if (depth > MAX_DEPTH) throw new ApiError('Maximum reply depth reached', 'BadRequest');
    const mentioned = args.mentionedUserIds || null;
    if (mentioned && (!Array.isArray(mentioned) || mentioned.length > MAX_MENTIONS || mentioned.some((m) => typeof m !== 'string'))) {
      throw new ApiError('mentionedUserIds must be a list of user ids', 'BadRequest');
    }
    const t = now();
    const rec = {
      id: crypto.randomUUID(), groupId: args.groupId, userId: who.email, owner: who.sub, content: args.content,
      createdAt: t, parentMessageId: parent ? parent.id : null, replyCount: 0, depth,
      mentionedUserIds: mentioned, updatedAt: t,
    };
    store.put(MESSAGE, ['id'], rec);
    if (parent) store.put(MESSAGE, ['id'], { ...parent, replyCount: (parent.replyCount || 0) + 1, updatedAt: t });
    publish('onCreateMessage', rec);
    return rec;
  }

  function onlineCountOf(groupId) {
    return store.all(MEMBER).filter((m) => m.groupId === groupId && m.isOnline === true).length;
  }

  function refreshGroup(groupId) {
    const group = store.get(GROUP, ['id'], { id: groupId });
    if (!group) return;
    const count = onlineCountOf(groupId);
    if (group.onlineCount === count) return;
    const saved = store.put(GROUP, ['id'], { ...group, onlineCount: count, updatedAt: now() });
    publish('onUpdateChatGroup', saved);
  }

  const PRESENCE = ['isOnline', 'isTyping', 'lastReadMessageId', 'lastReadAt'];

  function updateMemberPresence(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const member = requireMember(args.groupId, who);
    const t = now();
    const next = { ...member, updatedAt: t };
    for (const k of PRESENCE) if (args[k] !== undefined && args[k] !== null) next[k] = args[k];
    if (args.isOnline === true) next.lastSeenAt = t;
    if (args.isOnline === false) next.isTyping = false;
    const saved = store.put(MEMBER, MEMBER_KEY, next);
    refreshGroup(args.groupId);
    publish('onUpdateGroupMember', saved);
    return { ...saved, role: saved.role || 'member', joinedAt: saved.joinedAt || saved.createdAt, owner: saved.owner || who.sub };
  }

  // Members whose last heartbeat is three beats old go offline.
  function expirePresence() {
    const limit = Date.now() - MISSED_HEARTBEATS * heartbeatMs;
    const touched = new Set();
    for (const m of store.all(MEMBER)) {
      if (m.isOnline !== true) continue;
      const seen = Date.parse(m.lastSeenAt || m.updatedAt || 0);
      if (seen > limit) continue;
      const saved = store.put(MEMBER, MEMBER_KEY, { ...m, isOnline: false, isTyping: false, updatedAt: now() });
      publish('onUpdateGroupMember', saved);
      touched.add(m.groupId);
    }
    for (const groupId of touched) refreshGroup(groupId);
  }
  const sweeper = setInterval(expirePresence, Math.max(50, Math.floor(heartbeatMs / 4)));
  sweeper.unref();

  function groupMembersByGroupId(caller, args, field) {
    const who = me(caller, field);
    requireMember(args.groupId, who);
    const items = rows(MEMBER, caller).filter((m) => m.groupId === args.groupId);
    return { items, nextToken: null };
  }

  // Seeded demo conversations: authors become members of existing groups; texts of encrypted
  // groups are sealed with `keyOf(groupId)` (Base64; none: such a group is left out).
  function seed(messages, { keyOf, subOf }) {
    const base = Date.now();
    const ids = [];
    for (const m of messages || []) {
      const group = store.get(GROUP, ['id'], { id: m.groupId });
      const key = group && group.encryptionEnabled ? keyOf(m.groupId) : null;
      if (!group || (group.encryptionEnabled && !key)) {
        ids.push(null);
        continue;
      }
      const at = new Date(base - (m.minutesAgo || 0) * 60000).toISOString();
      if (!store.get(MEMBER, MEMBER_KEY, { groupId: m.groupId, userId: m.author })) {
        store.put(MEMBER, MEMBER_KEY, {
          groupId: m.groupId, userId: m.author, owner: subOf(m.author), joinedAt: at, role: 'member',
          isOnline: false, isTyping: false, createdAt: at, updatedAt: at,
        });
        store.put(GROUP, ['id'], { ...group, memberCount: (group.memberCount || 0) + 1 });
      }
      const parent = Number.isInteger(m.replyTo) && ids[m.replyTo] ? store.get(MESSAGE, ['id'], { id: ids[m.replyTo] }) : null;
      const rec = {
        id: crypto.randomUUID(), groupId: m.groupId, userId: m.author, owner: subOf(m.author),
        content: key ? seal(m.text, key) : m.text, createdAt: at, parentMessageId: parent ? parent.id : null,
        replyCount: 0, depth: parent ? (parent.depth || 0) + 1 : 0, mentionedUserIds: null, updatedAt: at,
      };
      store.put(MESSAGE, ['id'], rec);
      if (parent) store.put(MESSAGE, ['id'], { ...parent, replyCount: (parent.replyCount || 0) + 1 });
      ids.push(rec.id);
    }
  }

  // The sender, the group and the thread of a message are the server's: an edit keeps them.
  function keepServerFields(caller, args) {
    if (!args.input || typeof args.input !== 'object') return;
    for (const k of SERVER_KEPT) delete args.input[k];
  }

  return {
    resolvers: {
      'Mutation.sendMessage': sendMessage,
      'Mutation.updateMemberPresence': updateMemberPresence,
      'Query.groupMembersByGroupId': groupMembersByGroupId,
    },
    guards: { 'Mutation.updateMessage': keepServerFields },
    expirePresence,
    seed,
    stop: () => clearInterval(sweeper),
  };
}

module.exports = { makeGroupChatMessages, seal };
