'use strict';
// What the forum's modules share: the caller as the forum knows it (subject, sign-in user name,
// e-mail address, administrator or not), the tables, and the posts and comments they point at.
const { AuthError } = require('./auth_rules');
const { ApiError } = require('./api_errors');

const POST = 'ForumPost';
const COMMENT = 'ForumComment';
const VOTE = 'ForumVote';
const CATEGORY = 'ForumCategory';
const MEMBER = 'ForumMember';
const REPORT = 'ForumReport';
const HIDDEN = 'ForumHiddenContent';
const RESTRICTION = 'ForumRestriction';
const ID = ['id'];
const REMOVED_TEXT = '[removed by a moderator]';
const DELETED_TEXT = '[deleted]';
const TARGETS = { POST, COMMENT };

const isAdmin = (caller) => caller.mode === 'AMAZON_COGNITO_USER_POOLS' && !!caller.claims
  && (caller.claims['cognito:groups'] || []).includes('admins');

// The signed-in caller; anyone else is refused.
function forumCaller(caller, field, parent = 'Mutation') {
  const c = caller.claims;
  if (caller.mode !== 'AMAZON_COGNITO_USER_POOLS' || !c || !c.sub || !c.email) throw new AuthError(field, parent);
  return {
    sub: c.sub,
    username: c['cognito:username'] || c.username || c.sub,
    email: String(c.email).toLowerCase(),
    admin: isAdmin(caller),
  };
}

function requireAdmin(caller, field, parent) {
  const who = forumCaller(caller, field, parent);
  if (!who.admin) throw new AuthError(field, parent);
  return who;
}

const text = (v) => (typeof v === 'string' ? v : '');

function makeForumContent(store) {
  const get = (table, id) => (id ? store.get(table, ID, { id: String(id) }) : null);
  const put = (table, rec) => store.put(table, ID, rec);

  // The post or comment a target names, with its table; unknown kinds and ids are refused.
  function target(targetType, targetId) {
    const table = TARGETS[targetType];
    if (!table) throw new ApiError('targetType must be POST or COMMENT', 'BadRequest');
    const rec = get(table, targetId);
    if (!rec) throw new ApiError(targetType === 'POST' ? 'Post not found' : 'Comment not found', 'NotFound');
    return { table, rec, postId: table === POST ? rec.id : rec.postId };
  }

  const commentsOf = (postId) => store.all(COMMENT).filter((c) => c.postId === postId);

  // Counts the back end keeps on a post and a category, from the rows themselves.
  function recountPost(postId) {
    const post = get(POST, postId);
    if (!post) return null;
    const count = commentsOf(postId).filter((c) => !c.isDeleted).length;
    return put(POST, { ...post, commentCount: count });
  }

  function recountCategory(categoryId) {
    const category = get(CATEGORY, categoryId);
    if (!category) return null;
    const posts = store.all(POST).filter((p) => p.categoryId === categoryId && !p.isHidden);
    const last = posts.reduce((a, p) => (!a || p.createdAt > a ? p.createdAt : a), null);
    return put(CATEGORY, { ...category, postCount: posts.length, lastPostAt: last });
  }

  return { get, put, target, commentsOf, recountPost, recountCategory };
}

module.exports = {
  POST, COMMENT, VOTE, CATEGORY, MEMBER, REPORT, HIDDEN, RESTRICTION, ID, REMOVED_TEXT, DELETED_TEXT,
  isAdmin, forumCaller, requireAdmin, text, makeForumContent,
};
