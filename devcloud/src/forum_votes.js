'use strict';
// Votes on posts and comments: one per user and target, stored as a ForumVote with the id
// "<user name>#<POST|COMMENT>#<target id>"; the counts and the score of the target are counted
// here from the stored votes. Votes are written only through voteForumContent.
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');
const { VOTE, ID, forumCaller } = require('./forum_common');

const VOTE_TYPES = ['UPVOTE', 'DOWNVOTE', 'NONE'];

const voteId = (username, targetType, targetId) => `${username}#${targetType}#${targetId}`;

function makeForumVotes({ store, now, content, refuseRestricted }) {
  // The target's counts from its votes, written onto the post or comment.
  function recount(table, targetId) {
    const votes = store.all(VOTE).filter((v) => v.targetId === targetId);
    const upvotes = votes.filter((v) => v.voteType === 'UPVOTE').length;
    const downvotes = votes.filter((v) => v.voteType === 'DOWNVOTE').length;
    const rec = content.get(table, targetId);
    if (rec) content.put(table, { ...rec, upvotes, downvotes, score: upvotes - downvotes });
    return { upvotes, downvotes, score: upvotes - downvotes };
  }

  function place(who, targetType, targetId, voteType, at) {
    const id = voteId(who.username, targetType, targetId);
    const old = store.get(VOTE, ID, { id });
    if (voteType === 'NONE') {
      if (old) store.delete(VOTE, ID, old);
      return;
    }
    store.put(VOTE, ID, {
      id, userId: who.username, owner: who.sub, targetType, targetId, voteType, createdAt: old ? old.createdAt : at, updatedAt: now(),
    });
  }

  function voteForumContent(caller, args, field) {
    const who = forumCaller(caller, field);
    if (!VOTE_TYPES.includes(args.voteType)) throw new ApiError('voteType must be UPVOTE, DOWNVOTE or NONE', 'BadRequest');
    const { table, rec } = content.target(args.targetType, args.targetId);
    if (rec.isHidden || rec.isDeleted) throw new ApiError('This content can no longer be voted on', 'BadRequest');
    refuseRestricted(who);
    place(who, args.targetType, rec.id, args.voteType, now());
    const counts = recount(table, rec.id);
    return { success: true, ...counts, currentVote: args.voteType === 'NONE' ? null : args.voteType };
  }

  // Votes change only through voteForumContent, so no one stores a second vote or a vote for someone else.
  const guards = {};
  for (const op of ['create', 'update', 'delete']) {
    guards[`Mutation.${op}ForumVote`] = (caller, args, field) => {
      throw new AuthError(field, 'Mutation');
    };
  }

  function seed(votes, whoOf) {
    const touched = new Map();
    for (const v of votes || []) {
      const who = whoOf(v.email);
      if (!who || !v.targetId) continue;
      place(who, v.targetType, v.targetId, v.voteType, now());
      touched.set(v.targetId, v.targetType === 'POST' ? 'ForumPost' : 'ForumComment');
    }
    for (const [id, table] of touched) recount(table, id);
  }

  return { resolvers: { 'Mutation.voteForumContent': voteForumContent }, guards, seed };
}

module.exports = { makeForumVotes, voteId };
