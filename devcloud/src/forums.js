'use strict';
// Forum posts and comments as the back end keeps them. The author comes from the token (the
// sign-in subject, with the member's forum name); pinning a new post is for administrators; counts
// are the server's. Authors edit and delete through the forum actions; the generic update of a post
// is the administrators' pin and lock (how hidden content reads is the access layer's). Members,
// votes and the back office live in their own modules.
const crypto = require('node:crypto');
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');
const {
  POST, COMMENT, VOTE, CATEGORY, HIDDEN, ID, DELETED_TEXT, forumCaller, isAdmin, text, makeForumContent,
} = require('./forum_common');
const { makeForumMembers } = require('./forum_members');
const { makeForumModeration } = require('./forum_moderation');
const { makeForumVotes } = require('./forum_votes');

const MAX_TITLE = 200;
const MAX_POST = 40000;
const MAX_COMMENT = 10000;
const MAX_TAGS = 5;
const MAX_TAG = 30;
const RECENT_POSTS = 5;
// What the generic update may change, by model: a post's pin and lock, for administrators.
const GENERIC_UPDATE = { ForumPost: ['id', 'isPinned', 'isLocked'], ForumComment: ['id'] };

function required(value, what, max) {
  const t = text(value).trim();
  if (!t) throw new ApiError(`${what} cannot be empty`, 'BadRequest');
  if (t.length > max) throw new ApiError(`${what} can be at most ${max} characters`, 'BadRequest');
  return t;
}

function tagsOf(list) {
  if (list === undefined || list === null) return null;
  if (!Array.isArray(list)) throw new ApiError('tags must be a list', 'BadRequest');
  const tags = [...new Set(list.map((t) => text(t).trim().toLowerCase()).filter(Boolean))];
  if (tags.length > MAX_TAGS) throw new ApiError(`A post can have at most ${MAX_TAGS} tags`, 'BadRequest');
  if (tags.some((t) => t.length > MAX_TAG)) throw new ApiError(`A tag can be at most ${MAX_TAG} characters`, 'BadRequest');
  return tags;
}

function makeForums({ cfg, store, now, description, page, host }) {
  const content = makeForumContent(store);
  const members = makeForumMembers({ store, now, seedDir: cfg.seedDir, host });
  const moderation = makeForumModeration({ store, now, content, page });
  const votes = makeForumVotes({ store, now, content, refuseRestricted: moderation.refuseRestricted });
  const { refuseRestricted } = moderation;
  const mayChange = (who, rec) => who.admin || rec.owner === who.sub;

  function submitForumPost(caller, args, field) {
    const who = forumCaller(caller, field);
    refuseRestricted(who);
    const member = members.requireAccepted(who);
    const category = content.get(CATEGORY, args.categoryId);
    if (!category) throw new ApiError('Category not found', 'NotFound');
    const tags = tagsOf(args.tags);
    const t = now();
    const post = {
      id: crypto.randomUUID(), categoryId: category.id, title: required(args.title, 'The title', MAX_TITLE),
      content: required(args.content, 'The post', MAX_POST), authorId: who.sub, authorName: member.displayName, owner: who.sub,
      upvotes: 0, downvotes: 0, score: 0, commentCount: 0, viewCount: 0,
      isPinned: who.admin && args.isPinned === true, isLocked: false, isHidden: false, editedAt: null,
      lastCommentAt: t, createdAt: t, updatedAt: t,
    };
    if (tags && tags.length) post.tags = tags;
    content.put(POST, post);
    members.lockName(who.sub);
    content.recountCategory(category.id);
    return post;
  }

  function submitForumComment(caller, args, field) {
    const who = forumCaller(caller, field);
    refuseRestricted(who);
    const member = members.requireAccepted(who);
    const post = content.get(POST, args.postId);
    if (!post) throw new ApiError('Post not found', 'NotFound');
    if (post.isHidden && !who.admin) throw new ApiError('This post was removed by a moderator', 'Forbidden');
    if (post.isLocked && !who.admin) throw new ApiError('This post is locked', 'Forbidden');
    let parent = null;
    if (args.parentCommentId) {
      parent = content.get(COMMENT, args.parentCommentId);
      if (!parent || parent.postId !== post.id || parent.isDeleted || (parent.isHidden && !who.admin)) {
        throw new ApiError('The comment you reply to is no longer there', 'NotFound');
      }
    }
    const t = now();
    const comment = {
      id: crypto.randomUUID(), postId: post.id, parentCommentId: parent ? parent.id : null,
      content: required(args.content, 'The comment', MAX_COMMENT), authorId: who.sub, authorName: member.displayName, owner: who.sub,
      upvotes: 0, downvotes: 0, score: 0, replyCount: 0, depth: parent ? (parent.depth || 0) + 1 : 0,
      isDeleted: false, isHidden: false, editedAt: null, createdAt: t, updatedAt: t,
    };
    content.put(COMMENT, comment);
    if (parent) content.put(COMMENT, { ...parent, replyCount: (parent.replyCount || 0) + 1 });
    content.put(POST, { ...content.get(POST, post.id), lastCommentAt: t });
    content.recountPost(post.id);
    members.lockName(who.sub);
    return comment;
  }

  function editForumContent(caller, args, field) {
    const who = forumCaller(caller, field);
    const { table, rec } = content.target(args.targetType, args.targetId);
    if (!mayChange(who, rec)) throw new ApiError('You can only edit your own posts and comments', 'Unauthorized');
    refuseRestricted(who);
    if (rec.isDeleted) throw new ApiError('This comment was deleted', 'BadRequest');
    if (rec.isHidden && !who.admin) throw new ApiError('This was removed by a moderator and cannot be edited', 'Forbidden');
    const t = now();
    const next = { ...rec, editedAt: t, updatedAt: t };
    if (table === POST) {
      if (args.title !== undefined && args.title !== null) next.title = required(args.title, 'The title', MAX_TITLE);
      if (args.content !== undefined && args.content !== null) next.content = required(args.content, 'The post', MAX_POST);
      const tags = tagsOf(args.tags);
      if (tags) {
        if (tags.length) next.tags = tags;
        else delete next.tags;
      }
    } else {
      next.content = required(args.content, 'The comment', MAX_COMMENT);
    }
    content.put(table, next);
    return { success: true, id: rec.id, alreadyReported: null };
  }

  // A post goes with its comments, their votes, removals and open reports; a comment keeps its
  // place in the thread with its text erased.
  function removePost(post, who) {
    const ids = new Set([post.id, ...content.commentsOf(post.id).map((c) => c.id)]);
    for (const c of content.commentsOf(post.id)) store.delete(COMMENT, ID, c);
    store.delete(POST, ID, post);
    for (const v of store.all(VOTE)) if (ids.has(v.targetId)) store.delete(VOTE, ID, v);
    for (const h of store.all(HIDDEN)) if (ids.has(h.targetId)) store.delete(HIDDEN, ID, h);
    for (const id of ids) moderation.closeOpenReports(id, { reviewStatus: 'dismissed', reviewedBy: who ? who.email : null, reviewNotes: 'The content was deleted' });
    content.recountCategory(post.categoryId);
  }

  function deleteForumContent(caller, args, field) {
    const who = forumCaller(caller, field);
    const { table, rec } = content.target(args.targetType, args.targetId);
    if (!mayChange(who, rec)) throw new ApiError('You can only delete your own posts and comments', 'Unauthorized');
    if (table === POST) {
      removePost(rec, who);
    } else if (!rec.isDeleted) {
      const t = now();
      content.put(COMMENT, { ...rec, isDeleted: true, content: DELETED_TEXT, updatedAt: t });
      moderation.closeOpenReports(rec.id, { reviewStatus: 'dismissed', reviewedBy: who.email, reviewNotes: 'The content was deleted' });
      content.recountPost(rec.postId);
    }
    return { success: true, id: rec.id, alreadyReported: null };
  }

  function recordForumView(caller, args, field) {
    forumCaller(caller, field);
    const post = content.get(POST, args.postId);
    if (!post) throw new ApiError('Post not found', 'NotFound');
    content.put(POST, { ...post, viewCount: (post.viewCount || 0) + 1 });
    return { success: true, id: post.id, alreadyReported: null };
  }

  // The profile of whoever wrote a piece of content; the author is never named by an id.
  function getForumProfile(caller, args, field) {
    forumCaller(caller, field, 'Query');
    const { rec } = content.target(args.targetType, args.targetId);
    const sub = rec.owner;
    const member = members.memberOf(sub);
    const posts = store.all(POST).filter((p) => p.owner === sub && !p.isHidden).sort((a, b) => b.createdAt.localeCompare(a.createdAt));
    const comments = store.all(COMMENT).filter((c) => c.owner === sub && !c.isHidden && !c.isDeleted);
    const times = [...posts, ...comments].map((x) => x.createdAt).sort();
    return {
      displayName: member ? member.displayName : rec.authorName || '',
      joinedAt: member ? member.createdAt : null,
      lastActiveAt: times.length ? times[times.length - 1] : null,
      postCount: posts.length,
      commentCount: comments.length,
      upvotesReceived: [...posts, ...comments].reduce((n, x) => n + (x.upvotes || 0), 0),
      recentPosts: posts.slice(0, RECENT_POSTS).map((p) => ({
        id: p.id, title: p.title, categoryId: p.categoryId, createdAt: p.createdAt, commentCount: p.commentCount || 0, score: p.score || 0,
      })),
    };
  }

  const guards = { ...votes.guards };
  const results = {};
  for (const m of description.models.filter((x) => x.name === POST || x.name === COMMENT)) {
    guards[`Mutation.create${m.name}`] = (caller, args, field) => {
      throw new AuthError(field, 'Mutation');
    };
    guards[`Mutation.update${m.name}`] = (caller, args, field) => {
      if (!isAdmin(caller)) throw new AuthError(field, 'Mutation');
      const extra = Object.keys(args.input || {}).filter((k) => !GENERIC_UPDATE[m.name].includes(k));
      if (extra.length) throw new ApiError(`${extra.join(', ')} cannot be changed through update${m.name}`, 'BadRequest');
    };
    guards[`Mutation.delete${m.name}`] = (caller, args, field) => {
      if (!isAdmin(caller)) throw new AuthError(field, 'Mutation');
    };
  }
  // An administrator's generic delete tidies up as the forum action does.
  results['Mutation.deleteForumPost'] = (caller, args, value) => {
    if (value) removePost(value, null);
    return value;
  };
  results['Mutation.deleteForumComment'] = (caller, args, value) => {
    if (value) content.recountPost(value.postId);
    return value;
  };

  // Categories, members, posts with threaded comments and votes by the seed logins.
  function seed(forum, logins) {
    const login = (email) => logins.find((l) => l.email === email);
    const whoOf = (email) => (login(email) ? { sub: login(email).sub, username: login(email).sub, email } : null);
    const admin = logins.find((l) => l.groups.includes('admins'));
    const base = Date.now();
    const at = (minutesAgo) => new Date(base - (minutesAgo || 0) * 60000).toISOString();
    const t = now();
    for (const c of forum.categories) {
      content.put(CATEGORY, { ...c, postCount: 0, lastPostAt: null, createdBy: admin.email, createdAt: t, updatedAt: t });
    }
    members.seed(forum.members.map((m) => ({ ...m, joinedAt: at(m.minutesAgo) })), (email) => (login(email) || {}).sub);
    const nameOf = (sub) => (members.memberOf(sub) || {}).displayName || null;
    for (const p of forum.posts) {
      const who = whoOf(p.author);
      const { author, minutesAgo, ...fields } = p;
      content.put(POST, {
        upvotes: 0, downvotes: 0, score: 0, commentCount: 0, viewCount: 0, isPinned: false, isLocked: false, isHidden: false, editedAt: null,
        ...fields, authorId: who.sub, authorName: nameOf(who.sub), owner: who.sub, lastCommentAt: at(minutesAgo), createdAt: at(minutesAgo), updatedAt: t,
      });
    }
    for (const c of forum.comments) {
      const who = whoOf(c.author);
      const parent = c.replyTo === undefined ? null : content.get(COMMENT, forum.comments[c.replyTo].id);
      content.put(COMMENT, {
        id: c.id, postId: c.postId, parentCommentId: parent ? parent.id : null, content: c.content, authorId: who.sub,
        authorName: nameOf(who.sub), owner: who.sub, upvotes: 0, downvotes: 0, score: 0, replyCount: 0, depth: parent ? parent.depth + 1 : 0,
        isDeleted: false, isHidden: false, editedAt: null, createdAt: at(c.minutesAgo), updatedAt: t,
      });
      if (parent) content.put(COMMENT, { ...parent, replyCount: parent.replyCount + 1 });
      const post = content.get(POST, c.postId);
      if (at(c.minutesAgo) > post.lastCommentAt) content.put(POST, { ...post, lastCommentAt: at(c.minutesAgo) });
    }
    votes.seed(forum.votes, whoOf);
    for (const p of forum.posts) content.recountPost(p.id);
    for (const c of forum.categories) content.recountCategory(c.id);
  }

  return {
    resolvers: {
      'Mutation.submitForumPost': submitForumPost,
      'Mutation.submitForumComment': submitForumComment,
      'Mutation.editForumContent': editForumContent,
      'Mutation.deleteForumContent': deleteForumContent,
      'Mutation.recordForumView': recordForumView,
      'Query.getForumProfile': getForumProfile,
      ...members.resolvers,
      ...moderation.resolvers,
      ...votes.resolvers,
    },
    guards,
    results,
    seed,
    termsHash: members.termsHash,
  };
}

module.exports = { makeForums };
