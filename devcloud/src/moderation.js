'use strict';
// Chat moderation as the back end holds it. A report by a non-administrator is stored as a pending
// user flag from the caller, about the message's author, with the message's text read by the
// server and no decision in it. Administrators' decisions (ban, suspend, mutes, warn) are applied
// here: a banned, suspended or muted user's messages are refused. Users read the events about
// themselves, without the reporter.
const crypto = require('node:crypto');
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');

const EVENT = 'ModerationEvent';
const CATEGORIES = ['self_harm', 'violence', 'abuse', 'spam', 'misinformation', 'other'];
const SEVERITIES = ['low', 'medium', 'high', 'critical'];
const GLOBAL = { ban: 'banned', suspend: 'suspended' };
const MUTES = { mute_1h: 3600e3, mute_24h: 86400e3, mute_7d: 604800e3 };
const USER_FIELDS = ['id', 'messageId', 'groupId', 'userId', 'eventType', 'category', 'severity', 'reviewStatus', 'reviewNotes', 'actionTaken', 'createdAt', 'updatedAt'];

const isAdmin = (caller) => caller.mode === 'AMAZON_COGNITO_USER_POOLS' && !!caller.claims
  && (caller.claims['cognito:groups'] || []).includes('admins');

// The text of a stored message: AES-256-GCM payloads (IV 12 | ciphertext | tag 16, Base64) of
// encrypted groups are opened with the group key.
function plainText(content, key) {
  if (typeof content !== 'string' || !key) return content;
  try {
    const bytes = Buffer.from(content, 'base64');
    if (bytes.length < 28) return content;
    const decipher = crypto.createDecipheriv('aes-256-gcm', Buffer.from(key, 'base64'), bytes.subarray(0, 12));
    decipher.setAuthTag(bytes.subarray(bytes.length - 16));
    return Buffer.concat([decipher.update(bytes.subarray(12, bytes.length - 16)), decipher.final()]).toString('utf8');
  } catch {
    return content;
  }
}

function makeModeration({ store, now, groups, page }) {
  function me(caller, field, parent) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.email) throw new AuthError(field, parent);
    return String(caller.claims.email).toLowerCase();
  }

  function createModerationEvent(caller, args, field) {
    const email = me(caller, field, 'Mutation');
    const input = { ...(args.input || {}) };
    const t = now();
    if (isAdmin(caller)) {
      const rec = { ...input, id: input.id || crypto.randomUUID(), createdAt: input.createdAt || t, updatedAt: t };
      if (store.get(EVENT, ['id'], rec)) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
      return store.put(EVENT, ['id'], rec);
    }
    const message = input.messageId ? store.get('Message', ['id'], { id: String(input.messageId) }) : null;
    if (!message || (input.groupId && message.groupId !== input.groupId)) throw new ApiError('Message not found', 'NotFound');
    const group = groups.groupOf(message.groupId);
    const key = group && group.encryptionEnabled ? groups.groupKey(group.id) : null;
    const rec = {
      id: crypto.randomUUID(),
      messageId: message.id,
      groupId: message.groupId,
      userId: message.userId,
      reportedBy: email,
      eventType: 'user_flag',
      category: CATEGORIES.includes(input.category) ? input.category : 'other',
      severity: SEVERITIES.includes(input.severity) ? input.severity : 'medium',
      decryptedContent: plainText(message.content, key),
      reviewStatus: 'pending',
      createdAt: t,
      updatedAt: t,
    };
    return store.put(EVENT, ['id'], rec);
  }

  function getUserModerationEvents(caller, args, field) {
    const email = me(caller, field);
    const mine = store.all(EVENT)
      .filter((e) => String(e.userId || '').toLowerCase() === email)
      .sort((a, b) => String(b.updatedAt || b.createdAt).localeCompare(String(a.updatedAt || a.createdAt)))
      .map((e) => ({ ...Object.fromEntries(USER_FIELDS.map((k) => [k, e[k] === undefined ? null : e[k]])), reportedBy: 'moderators' }));
    const { items, nextToken } = page(mine, args.limit, args.nextToken);
    return { items, nextToken };
  }

  // The decision that holds for the user in the group at `at` (ms), as the client reads it: bans
  // and suspensions everywhere, running mutes and warnings in their group, newest decision first.
  function restrictionOf(email, groupId, at = Date.now()) {
    const decided = store.all(EVENT)
      .filter((e) => String(e.userId || '').toLowerCase() === String(email).toLowerCase() && e.reviewStatus === 'action_taken' && e.actionTaken)
      .map((e) => ({ e, time: Date.parse(e.updatedAt || e.createdAt) }))
      .sort((a, b) => b.time - a.time);
    for (const { e } of decided) if (GLOBAL[e.actionTaken]) return { type: GLOBAL[e.actionTaken] };
    for (const { e, time } of decided) {
      if (e.groupId !== groupId) continue;
      if (MUTES[e.actionTaken]) {
        if (at < time + MUTES[e.actionTaken]) return { type: 'muted', until: new Date(time + MUTES[e.actionTaken]).toISOString() };
      } else if (e.actionTaken === 'warn') {
        return { type: 'warned' };
      }
    }
    return { type: 'none' };
  }

  const REFUSALS = {
    banned: 'Your account has been permanently banned',
    suspended: 'Your account has been suspended',
    muted: 'You are muted in this group',
  };

  // Runs before whatever answers sendMessage.
  function refuseRestricted(caller, args, field) {
    const email = me(caller, field, 'Mutation');
    const r = restrictionOf(email, args.groupId);
    if (REFUSALS[r.type]) throw new ApiError(r.until ? `${REFUSALS[r.type]} until ${r.until}` : REFUSALS[r.type], 'Forbidden');
  }

  return {
    resolvers: {
      'Mutation.createModerationEvent': createModerationEvent,
      'Query.getUserModerationEvents': getUserModerationEvents,
    },
    guards: { 'Mutation.sendMessage': refuseRestricted },
    restrictionOf,
  };
}

module.exports = { makeModeration, plainText };
