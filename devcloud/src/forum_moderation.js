'use strict';
// The forum's back office: members' reports (one open report per reporter and content), removal
// and restoring of posts and comments (a removal closes the content's open reports), and
// restrictions of members (mutes with an end, bans without), which refuse posting, commenting,
// voting and editing. Everything but reporting is for administrators only.
const crypto = require('node:crypto');
const { ApiError } = require('./api_errors');
const {
  POST, REPORT, HIDDEN, RESTRICTION, MEMBER, ID, forumCaller, requireAdmin, text,
} = require('./forum_common');

const CATEGORIES = ['spam', 'harassment', 'misinformation', 'self_harm', 'personal_info', 'other'];
const REVIEW_STATUSES = ['pending', 'reviewed', 'dismissed', 'action_taken'];
const MAX_NOTE = 500;

// "2026-11-03 14:05 UTC": the form the application turns into local time.
const utcText = (iso) => `${iso.slice(0, 10)} ${iso.slice(11, 16)} UTC`;

function note(value, what) {
  const t = text(value).trim();
  if (t.length > MAX_NOTE) throw new ApiError(`${what} can be at most ${MAX_NOTE} characters`, 'BadRequest');
  return t || null;
}

function makeForumModeration({ store, now, content, page }) {
  const restrictionOf = (sub) => (sub ? store.get(RESTRICTION, ID, { id: String(sub) }) : null);

  // Throws for a member who is banned, or muted until a time still to come.
  function refuseRestricted(who) {
    const r = restrictionOf(who.sub);
    if (!r) return;
    if (r.type === 'ban') throw new ApiError('You are banned from the forum', 'Forbidden');
    const until = Date.parse(r.until || '');
    if (r.type === 'mute' && until > Date.now()) {
      throw new ApiError(`You are muted in the forum until ${utcText(new Date(until).toISOString())}`, 'Forbidden');
    }
  }

  function snapshotOf(table, rec) {
    return table === POST ? `${text(rec.title)}\n\n${text(rec.content)}` : text(rec.content);
  }

  function reportForumContent(caller, args, field) {
    const who = forumCaller(caller, field);
    const { table, rec, postId } = content.target(args.targetType, args.targetId);
    if (rec.isDeleted) throw new ApiError('This comment was deleted', 'BadRequest');
    if (!CATEGORIES.includes(args.category)) throw new ApiError('Unknown report category', 'BadRequest');
    const reason = note(args.reason, 'The details');
    const open = store.all(REPORT).find((r) => r.targetId === rec.id && r.reporterSub === who.sub && r.reviewStatus === 'pending');
    if (open) return { success: true, id: open.id, alreadyReported: true };
    const t = now();
    const report = {
      id: crypto.randomUUID(), targetType: args.targetType, targetId: rec.id, postId,
      targetAuthorId: rec.authorId, targetOwner: rec.owner, reporterSub: who.sub, reportedBy: who.email,
      category: args.category, reason, contentSnapshot: snapshotOf(table, rec), reviewStatus: 'pending',
      reviewedBy: null, reviewNotes: null, actionTaken: null, createdAt: t, updatedAt: t,
    };
    store.put(REPORT, ID, report);
    return { success: true, id: report.id, alreadyReported: false };
  }

  function closeOpenReports(targetId, changes) {
    const t = now();
    for (const r of store.all(REPORT)) {
      if (r.targetId === targetId && r.reviewStatus === 'pending') store.put(REPORT, ID, { ...r, ...changes, updatedAt: t });
    }
  }

  const byCreated = (desc) => (a, b) => String(a.createdAt || '').localeCompare(String(b.createdAt || '')) * (desc ? -1 : 1);

  function forumReportsByStatus(caller, args, field) {
    requireAdmin(caller, field, 'Query');
    const items = store.all(REPORT).filter((r) => r.reviewStatus === args.reviewStatus).sort(byCreated(args.sortDirection === 'DESC'));
    return page(items, args.limit, args.nextToken);
  }

  function listForumHiddenContents(caller, args, field) {
    requireAdmin(caller, field, 'Query');
    return page(store.all(HIDDEN).sort(byCreated(true)), args.limit, args.nextToken);
  }

  function listForumRestrictions(caller, args, field) {
    requireAdmin(caller, field, 'Query');
    return page(store.all(RESTRICTION).sort(byCreated(true)), args.limit, args.nextToken);
  }

  // Hiding keeps the text for the moderators and shows readers a placeholder; it closes the
  // content's open reports. Restoring brings it back.
  function moderateForumContent(caller, args, field) {
    const who = requireAdmin(caller, field, 'Mutation');
    const { table, rec, postId } = content.target(args.targetType, args.targetId);
    const hiddenId = `${args.targetType}#${rec.id}`;
    const t = now();
    if (args.action === 'hide') {
      const reason = note(args.reason, 'The reason');
      content.put(table, { ...rec, isHidden: true, updatedAt: t });
      store.put(HIDDEN, ID, {
        id: hiddenId, targetType: args.targetType, targetId: rec.id, postId, authorId: rec.authorId, targetOwner: rec.owner,
        title: table === POST ? rec.title : null, content: rec.content, hiddenBy: who.email, hiddenBySub: who.sub, reason, createdAt: t,
      });
      closeOpenReports(rec.id, { reviewStatus: 'action_taken', reviewedBy: who.email, actionTaken: 'removed', reviewNotes: reason });
    } else if (args.action === 'restore') {
      content.put(table, { ...rec, isHidden: false, updatedAt: t });
      store.delete(HIDDEN, ID, { id: hiddenId });
    } else {
      throw new ApiError('action must be hide or restore', 'BadRequest');
    }
    if (table === POST) content.recountCategory(rec.categoryId);
    return { success: true, id: rec.id, alreadyReported: null };
  }

  // The moderator comes from the token, never from the input.
  function restrictionFrom(input, who) {
    const id = text(input.id);
    if (!id || !store.get(MEMBER, ID, { id })) throw new ApiError('No forum member with this id', 'NotFound');
    if (!['mute', 'ban'].includes(input.type)) throw new ApiError('type must be mute or ban', 'BadRequest');
    let until = null;
    if (input.type === 'mute') {
      const at = Date.parse(text(input.until));
      if (Number.isNaN(at)) throw new ApiError('A mute needs its end as a date and time', 'BadRequest');
      until = new Date(at).toISOString();
    }
    return { id, authorId: text(input.authorId).slice(0, 100) || null, type: input.type, until, reason: note(input.reason, 'The reason'), createdBy: who.email };
  }

  function createForumRestriction(caller, args, field) {
    const who = requireAdmin(caller, field, 'Mutation');
    const rec = restrictionFrom(args.input || {}, who);
    if (restrictionOf(rec.id)) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    const t = now();
    return store.put(RESTRICTION, ID, { ...rec, createdAt: t, updatedAt: t });
  }

  function updateForumRestriction(caller, args, field) {
    const who = requireAdmin(caller, field, 'Mutation');
    const rec = restrictionFrom(args.input || {}, who);
    if (!restrictionOf(rec.id)) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    const t = now();
    return store.put(RESTRICTION, ID, { ...rec, createdAt: t, updatedAt: t });
  }

  function deleteForumRestriction(caller, args, field) {
    requireAdmin(caller, field, 'Mutation');
    const old = restrictionOf((args.input || {}).id);
    if (!old) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    store.delete(RESTRICTION, ID, old);
    return old;
  }

  function updateForumReport(caller, args, field) {
    const who = requireAdmin(caller, field, 'Mutation');
    const input = args.input || {};
    const old = input.id ? store.get(REPORT, ID, { id: String(input.id) }) : null;
    if (!old) throw new ApiError('The conditional request failed', 'DynamoDB:ConditionalCheckFailedException');
    const rec = { ...old, reviewedBy: who.email, updatedAt: now() };
    if (input.reviewStatus !== undefined && input.reviewStatus !== null) {
      if (!REVIEW_STATUSES.includes(input.reviewStatus)) throw new ApiError('Unknown reviewStatus', 'BadRequest');
      rec.reviewStatus = input.reviewStatus;
    }
    if (input.reviewNotes !== undefined) rec.reviewNotes = note(input.reviewNotes, 'The notes');
    if (input.actionTaken !== undefined) rec.actionTaken = text(input.actionTaken).slice(0, 40) || null;
    return store.put(REPORT, ID, rec);
  }

  return {
    resolvers: {
      'Mutation.reportForumContent': reportForumContent,
      'Query.forumReportsByStatus': forumReportsByStatus,
      'Query.listForumHiddenContents': listForumHiddenContents,
      'Query.listForumRestrictions': listForumRestrictions,
      'Mutation.moderateForumContent': moderateForumContent,
      'Mutation.createForumRestriction': createForumRestriction,
      'Mutation.updateForumRestriction': updateForumRestriction,
      'Mutation.deleteForumRestriction': deleteForumRestriction,
      'Mutation.updateForumReport': updateForumReport,
    },
    refuseRestricted,
    closeOpenReports,
  };
}

module.exports = { makeForumModeration, utcText };
