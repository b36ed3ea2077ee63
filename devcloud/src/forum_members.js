'use strict';
// Forum members, keyed by the sign-in subject: the accepted terms (version and the digest of the
// exact terms text the application shows) and the forum name, which follows the name rules, is
// unique whatever its case, blanks, dots, dashes and underscores (so no one passes for another
// member), is not a reserved name, and locks once the member has posted.
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');
const { MEMBER, ID, forumCaller, requireAdmin, text } = require('./forum_common');

const POLICY_VERSION = '2026-11';
const DEFAULT_WEB_SITE_HOST = 'www.orvanta.example';
const NAME_RULE = /^[A-Za-z][A-Za-z0-9 ._-]*$/;
const MAX_NAME = 64;
// Reserved and taken names are compared without case, blanks, dots, dashes and underscores, so
// "m.o.d" and "Admin_" are reserved and "helix.hiker" is taken by "HelixHiker".
const RESERVED = ['admin', 'administrator', 'orvanta', 'support', 'system', 'help', 'info', 'moderator', 'moderators', 'mod', 'staff'];

const normalName = (name) => text(name).trim().replace(/\s+/g, ' ');
const nameKey = (name) => normalName(name).toLowerCase();
const squeezed = (name) => nameKey(name).replace(/[\s._-]/g, '');
const emailPrefix = (email) => String(email).split('@')[0].toLowerCase();

// The host the terms name: the installation's public web site (the application's own setting).
function webSiteHost(root, env = process.env) {
  if (env.ORVANTA_DEVCLOUD_WEB_SITE_HOST) return env.ORVANTA_DEVCLOUD_WEB_SITE_HOST;
  try {
    const settings = JSON.parse(fs.readFileSync(path.resolve(root, '..', 'platform', 'settings', 'installation.json'), 'utf8'));
    if (typeof settings.webSiteHost === 'string' && settings.webSiteHost) return settings.webSiteHost;
  } catch {}
  return DEFAULT_WEB_SITE_HOST;
}

function termsText(seedDir, host) {
  return fs.readFileSync(path.join(seedDir, 'forum', 'terms.md'), 'utf8').replace('{webSiteHost}', host);
}

const sha256 = (s) => crypto.createHash('sha256').update(s, 'utf8').digest('hex');

function makeForumMembers({ store, now, seedDir, host }) {
  const termsHash = sha256(termsText(seedDir, host));
  const memberOf = (sub) => (sub ? store.get(MEMBER, ID, { id: String(sub) }) : null);
  const accepted = (m) => !!m && m.policyVersion === POLICY_VERSION && typeof m.displayName === 'string';

  // Why a name cannot be used by `sub`, or null. The member's own e-mail prefix is always allowed
  // in form; reserved names are for administrators only.
  function nameProblem(name, { sub, email, admin }) {
    const shown = normalName(name);
    if (!shown) return 'Enter a forum name';
    if (shown.length > MAX_NAME) return 'Use 3 to 30 characters';
    const ownPrefix = email && shown.toLowerCase() === emailPrefix(email);
    if (!ownPrefix) {
      if (shown.length < 3 || shown.length > 30) return 'Use 3 to 30 characters';
      if (!NAME_RULE.test(shown)) return 'Start with a letter; use only letters, numbers, spaces, dots, dashes and underscores';
    }
    if (!admin && RESERVED.includes(squeezed(shown))) return 'This forum name is reserved';
    const taken = store.all(MEMBER).some((m) => m.id !== sub && typeof m.displayName === 'string' && squeezed(m.displayName) === squeezed(shown));
    if (taken) return 'This forum name is already taken';
    return null;
  }

  function acceptForumPolicy(caller, args, field) {
    const who = forumCaller(caller, field);
    const old = memberOf(who.sub);
    const name = normalName(args.displayName);
    if (args.policyVersion !== POLICY_VERSION) throw new ApiError('These forum terms are out of date. Please update the app and accept the current terms.', 'BadRequest');
    if (args.nameOnly === true) {
      if (!accepted(old)) throw new ApiError('Accept the forum terms first', 'BadRequest');
    } else {
      if (args.termsHash !== termsHash) throw new ApiError('The forum terms have changed. Please read and accept the current terms.', 'BadRequest');
      if (!old && args.ageConfirmed !== true) throw new ApiError('Please confirm that you are 13 years of age or older', 'BadRequest');
    }
    const renaming = !old || old.displayName !== name;
    if (renaming && old && old.nameLocked) throw new ApiError('Your forum name is locked now that you have posted', 'Forbidden');
    const problem = renaming ? nameProblem(name, { sub: who.sub, email: who.email, admin: who.admin }) : null;
    if (problem) throw new ApiError(problem, 'BadRequest');
    const t = now();
    const rec = {
      ...(old || { id: who.sub, nameLocked: false, createdAt: t }),
      email: who.email,
      displayName: name,
      policyVersion: POLICY_VERSION,
      updatedAt: t,
    };
    if (args.nameOnly !== true) {
      Object.assign(rec, {
        termsHash, acceptedAt: t, ageConfirmed: !!(old && old.ageConfirmed) || args.ageConfirmed === true,
        appVersion: text(args.appVersion).slice(0, 64) || null, platform: text(args.platform).slice(0, 32) || null,
      });
    }
    store.put(MEMBER, ID, rec);
    return { success: true, id: who.sub, alreadyReported: null };
  }

  // Members read their own record; administrators read anyone's.
  function getForumMember(caller, args, field) {
    const who = forumCaller(caller, field, 'Query');
    if (String(args.id) !== who.sub && !who.admin) throw new AuthError(field, 'Query');
    return memberOf(args.id);
  }

  // An administrator gives the member who holds `currentName` a new one; what was posted keeps its name.
  function setForumMemberName(caller, args, field) {
    requireAdmin(caller, field, 'Mutation');
    const member = store.all(MEMBER).find((m) => typeof m.displayName === 'string' && nameKey(m.displayName) === nameKey(args.currentName));
    if (!member) throw new ApiError(`No member has the forum name ${normalName(args.currentName)}`, 'NotFound');
    const problem = nameProblem(args.displayName, { sub: member.id, email: null, admin: false });
    if (problem) throw new ApiError(problem, 'BadRequest');
    store.put(MEMBER, ID, { ...member, displayName: normalName(args.displayName), updatedAt: now() });
    return { success: true, id: member.id, alreadyReported: null };
  }

  // The member who writes: the current terms accepted, with a name.
  function requireAccepted(who) {
    const m = memberOf(who.sub);
    if (!accepted(m)) throw new ApiError('Accept the forum terms before you post', 'Forbidden');
    return m;
  }

  function lockName(sub) {
    const m = memberOf(sub);
    if (m && !m.nameLocked) store.put(MEMBER, ID, { ...m, nameLocked: true, updatedAt: now() });
  }

  function seed(members, subOf) {
    const t = now();
    for (const m of members || []) {
      const sub = subOf(m.email);
      if (!sub) continue;
      store.put(MEMBER, ID, {
        id: sub, email: m.email, displayName: m.displayName, policyVersion: POLICY_VERSION, termsHash,
        ageConfirmed: true, nameLocked: !!m.nameLocked, appVersion: null, platform: 'linux', acceptedAt: t, createdAt: m.joinedAt || t, updatedAt: t,
      });
    }
  }

  return {
    resolvers: {
      'Mutation.acceptForumPolicy': acceptForumPolicy,
      'Query.getForumMember': getForumMember,
      'Mutation.setForumMemberName': setForumMemberName,
    },
    memberOf,
    requireAccepted,
    lockName,
    seed,
    termsHash,
  };
}

module.exports = { makeForumMembers, webSiteHost, termsText, POLICY_VERSION };
