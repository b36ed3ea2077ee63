'use strict';
// Chat profiles and notification preferences as the back end keeps them: a profile's id is always
// the caller's e-mail address and its owner the caller's subject, whatever the input says; user
// names are lower-case, unique and never one of the reserved names. Other users' profiles are read
// only through getPublicProfiles, which hands out the public fields alone.
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');

const PROFILE = 'ChatUserProfile';
const PREFERENCE = 'NotificationPreference';
const RESERVED = new Set(['admin', 'administrator', 'orvanta', 'support', 'system', 'help', 'info', 'moderator', 'mod', 'staff']);
const USERNAME = /^[a-z][a-z0-9_]{2,19}$/;
const PUBLIC_FIELDS = ['id', 'username', 'displayName', 'avatarS3Key', 'bio', 'gender', 'emailPrefix'];
const WRITABLE = ['username', 'displayName', 'avatarS3Key', 'bio', 'gender', 'ageDeclarationDate'];
const AVATAR_KEY = /^avatars\/([^/]+)\/(.+)$/;

const lower = (v) => (typeof v === 'string' ? v.toLowerCase() : v);

// `identityIdsOf(sub)`: the identity-pool identities of a login, whose avatar folders it owns.
function makeChatProfiles({ store, now, identityIdsOf = () => [] }) {
  function me(caller, field, parent) {
    if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !caller.claims || !caller.claims.email || !caller.claims.sub) {
      throw new AuthError(field, parent);
    }
    return { email: String(caller.claims.email).toLowerCase(), sub: caller.claims.sub };
  }

  const ownProfile = (who) => store.get(PROFILE, ['id'], { id: who.email });

  function checkUsername(name, who) {
    if (name === undefined || name === null) return;
    if (typeof name !== 'string' || !USERNAME.test(name)) {
      throw new ApiError('Username must be 3 to 20 letters, digits or underscores, starting with a letter', 'BadRequest');
    }
    if (RESERVED.has(name)) throw new ApiError('This username is reserved', 'BadRequest');
    const taken = store.all(PROFILE).some((p) => lower(p.username) === name && p.id !== who.email);
    if (taken) throw new ApiError('Username is already taken', 'ConditionalCheckFailed');
  }

  function fieldsOf(input) {
    const out = {};
    for (const k of WRITABLE) {
      if (Object.prototype.hasOwnProperty.call(input, k)) out[k] = k === 'username' ? lower(input[k]) : input[k];
    }
    return out;
  }

  // An avatar only from the caller's own folder, avatars/<identity id>/...; none clears it.
  function checkAvatar(key, who) {
    if (key === undefined || key === null || key === '') return;
    const m = typeof key === 'string' ? AVATAR_KEY.exec(key) : null;
    const clean = m && m[2].split('/').every((s) => s && s !== '.' && s !== '..');
    if (!clean || !identityIdsOf(who.sub).includes(m[1])) {
      throw new ApiError('avatarS3Key must be in the caller\'s own avatar folder', 'BadRequest');
    }
  }

  // The back end's own fields: the prefix is the caller's address before the "@".
  const serverFields = (who) => ({ id: who.email, owner: who.sub, emailPrefix: who.email.slice(0, who.email.indexOf('@')) });

  function getChatUserProfile(caller, args, field) {
    const who = me(caller, field);
    if (lower(args.id) !== who.email) throw new AuthError(field);
    return ownProfile(who) || null;
  }

  function createChatUserProfile(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const input = args.input || {};
    if (ownProfile(who)) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    const fields = fieldsOf(input);
    checkUsername(fields.username, who);
    checkAvatar(fields.avatarS3Key, who);
    const t = now();
    return store.put(PROFILE, ['id'], { ...fields, ...serverFields(who), createdAt: t, updatedAt: t });
  }

  function updateChatUserProfile(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const input = args.input || {};
    if (input.id !== undefined && lower(input.id) !== who.email) throw new AuthError(field, 'Mutation');
    const existing = ownProfile(who);
    if (!existing) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    const fields = fieldsOf(input);
    checkUsername(fields.username, who);
    checkAvatar(fields.avatarS3Key, who);
    return store.put(PROFILE, ['id'], { ...existing, ...fields, ...serverFields(who), updatedAt: now() });
  }

  const publicForm = (p) => Object.fromEntries(PUBLIC_FIELDS.map((k) => [k, p[k] === undefined ? null : p[k]]));

  function getPublicProfiles(caller, args, field) {
    me(caller, field);
    const all = store.all(PROFILE);
    let found;
    switch (args.mode) {
      case 'byUserId': found = all.filter((p) => p.id === lower(args.userId)); break;
      case 'byUserIds': {
        const ids = new Set((args.userIds || []).map(lower));
        found = all.filter((p) => ids.has(p.id));
        break;
      }
      case 'byUsername': found = all.filter((p) => p.username && lower(p.username) === lower(args.username)); break;
      case 'byEmailPrefix': found = all.filter((p) => p.emailPrefix && lower(p.emailPrefix) === lower(args.emailPrefix)); break;
      default: throw new ApiError(`Unknown mode: ${args.mode}`, 'BadRequest');
    }
    return { profiles: found.map(publicForm), matchCount: found.length };
  }

  // A preference record belongs to the address it is keyed by.
  function checkPreferenceKey(caller, args, field) {
    const who = me(caller, field, 'Mutation');
    const key = args.input ? args.input.userId : args.userId;
    if (lower(key) !== who.email) throw new AuthError(field, field.startsWith('get') ? 'Query' : 'Mutation');
  }

  return {
    resolvers: {
      'Query.getChatUserProfile': getChatUserProfile,
      'Mutation.createChatUserProfile': createChatUserProfile,
      'Mutation.updateChatUserProfile': updateChatUserProfile,
      'Query.getPublicProfiles': getPublicProfiles,
    },
    // Checked before the model's own rules run.
    guards: {
      'Query.getNotificationPreference': checkPreferenceKey,
      'Mutation.createNotificationPreference': checkPreferenceKey,
      'Mutation.updateNotificationPreference': checkPreferenceKey,
    },
    PREFERENCE,
  };
}

module.exports = { makeChatProfiles, RESERVED };
