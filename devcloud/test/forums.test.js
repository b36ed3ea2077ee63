'use strict';
// The forums on the server, with the documents the application sends: the seeded categories,
// posts and members; the author taken from the token; pin and lock for administrators only;
// the terms with their digest and the forum name rules; votes counted here; reports, removal and
// restrictions of the back office.
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const { startCloud } = require('../test_support/cloud');
const { clients } = require('../test_support/clients');

const POST_FIELDS = 'id categoryId title content authorId authorName isHidden editedAt upvotes downvotes score commentCount viewCount isPinned isLocked tags lastCommentAt createdAt updatedAt';
const COMMENT_FIELDS = 'id postId parentCommentId content authorId authorName isHidden editedAt upvotes downvotes score replyCount depth isDeleted createdAt updatedAt';
const LIST_CATEGORIES = 'query ListForumCategories { listForumCategories(limit: 50) { items { id name description slug iconName sortOrder postCount lastPostAt createdBy createdAt updatedAt } } }';
const FETCH_POSTS = `query FetchPosts($categoryId: ID!, $limit: Int, $nextToken: String) { forumPostsByCategoryAndCreatedAt(categoryId: $categoryId, sortDirection: DESC, filter: {not: {isHidden: {eq: true}}}, limit: $limit, nextToken: $nextToken) { items { ${POST_FIELDS} } nextToken } }`;
const GET_POST = `query GetForumPost($id: ID!) { getForumPost(id: $id) { ${POST_FIELDS} } }`;
const FETCH_COMMENTS = `query FetchComments($postId: ID!, $limit: Int, $nextToken: String) { forumCommentsByPostAndCreatedAt(postId: $postId, sortDirection: DESC, limit: $limit, nextToken: $nextToken) { items { ${COMMENT_FIELDS} } nextToken } }`;
const GET_MEMBER = 'query GetForumMember($id: ID!) { getForumMember(id: $id) { id displayName policyVersion nameLocked } }';
const SUBMIT_POST = 'mutation SubmitForumPost($categoryId: ID!, $title: String!, $content: String!, $tags: [String], $isPinned: Boolean) { submitForumPost(categoryId: $categoryId, title: $title, content: $content, tags: $tags, isPinned: $isPinned) { id categoryId title content authorId authorName createdAt } }';
const SUBMIT_COMMENT = 'mutation SubmitForumComment($postId: ID!, $content: String!, $parentCommentId: ID, $depth: Int) { submitForumComment(postId: $postId, content: $content, parentCommentId: $parentCommentId, depth: $depth) { id postId content authorId authorName depth createdAt } }';
const UPDATE_POST = `mutation UpdateForumPost($input: UpdateForumPostInput!) { updateForumPost(input: $input) { ${POST_FIELDS} } }`;
const VOTE = 'mutation VoteForumContent($targetType: String!, $targetId: ID!, $voteType: String!) { voteForumContent(targetType: $targetType, targetId: $targetId, voteType: $voteType) { success upvotes downvotes score currentVote } }';
const GET_VOTE = 'query GetForumVote($id: ID!) { getForumVote(id: $id) { id userId targetType targetId voteType createdAt updatedAt } }';
const MY_VOTES = 'query MyForumVotes($userId: String!, $nextToken: String) { forumVotesByUser(userId: $userId, sortDirection: DESC, limit: 500, nextToken: $nextToken) { items { targetType targetId voteType } nextToken } }';
const REPORTS = 'query ForumReports($status: String!) { forumReportsByStatus(reviewStatus: $status, sortDirection: DESC, limit: 200) { items { id targetType targetId postId targetAuthorId targetOwner reporterSub reportedBy category reason contentSnapshot reviewStatus reviewedBy reviewNotes actionTaken createdAt } } }';
const REMOVED = 'query ForumRemoved { listForumHiddenContents(limit: 200) { items { id targetType targetId postId authorId targetOwner title content hiddenBy hiddenBySub reason createdAt } } }';
const RESTRICTIONS = 'query ForumRestrictions { listForumRestrictions(limit: 200) { items { id authorId type until reason createdBy createdAt } } }';
const MODERATE = 'mutation ModerateForumContent($action: String!, $targetType: String!, $targetId: ID!, $reason: String) { moderateForumContent(action: $action, targetType: $targetType, targetId: $targetId, reason: $reason) { success } }';
const CREATE_RESTRICTION = 'mutation CreateForumRestriction($input: CreateForumRestrictionInput!) { createForumRestriction(input: $input) { id } }';
const UPDATE_RESTRICTION = 'mutation UpdateForumRestriction($input: UpdateForumRestrictionInput!) { updateForumRestriction(input: $input) { id } }';
const DELETE_RESTRICTION = 'mutation DeleteForumRestriction($input: DeleteForumRestrictionInput!) { deleteForumRestriction(input: $input) { id } }';
const CLOSE_REPORT = 'mutation CloseForumReport($input: UpdateForumReportInput!) { updateForumReport(input: $input) { id reviewStatus } }';
const SET_NAME = 'mutation SetForumMemberName($currentName: String!, $displayName: String!) { setForumMemberName(currentName: $currentName, displayName: $displayName) { success } }';
const PROFILE = 'query GetForumProfile($targetType: String!, $targetId: ID!) { getForumProfile(targetType: $targetType, targetId: $targetId) { displayName joinedAt lastActiveAt postCount commentCount upvotesReceived recentPosts { id title categoryId createdAt commentCount score } } }';

// The forum action exactly as the application builds it: declarations and arguments in the
// order of the variables.
const ACTION_TYPES = {
  targetType: 'String!', targetId: 'ID!', postId: 'ID!', category: 'String!', title: 'String', content: 'String', tags: '[String]',
  reason: 'String', displayName: 'String!', policyVersion: 'String!', ageConfirmed: 'Boolean', termsHash: 'String', appVersion: 'String',
  platform: 'String', nameOnly: 'Boolean',
};
function actionDocument(action, vars) {
  const keys = Object.keys(vars);
  return `mutation ForumAction(${keys.map((k) => `$${k}: ${ACTION_TYPES[k]}`).join(', ')}) { ${action}(${keys.map((k) => `${k}: $${k}`).join(', ')}) { success id alreadyReported } }`;
}

const REPORTS_CATEGORY = '23941faa-74e4-4fed-8bc7-9c396dd332af';
const SUPPLEMENTS_CATEGORY = 'cbc82c7e-a6ac-4e75-9f6b-31bf7f6ba709';
const WELCOME_POST = '182439e3-b12c-4bcc-83d6-9209fcc06508';
const MTHFR_POST = 'ae0db12a-d072-49ba-bac8-092592694e71';
const MAGNESIUM_POST = '534d0ef9-c73d-4311-b577-8cd566ee33d2';
const RILEY_COMMENT = 'a4a8c46c-d35b-4264-a78f-614afb76a376';
const POLICY = '2026-11';
// The terms as the application shows them, on the installation's web site host.
const TERMS = fs.readFileSync(path.join(__dirname, '..', 'seed', 'forum', 'terms.md'), 'utf8').replace('{webSiteHost}', 'www.orvanta.example');
const TERMS_HASH = crypto.createHash('sha256').update(TERMS, 'utf8').digest('hex');

let cloud;
let c;
const tokens = {};
before(async () => {
  cloud = await startCloud();
  c = clients(cloud);
  for (const email of ['admin@orvanta.test', 'tester@orvanta.example', 'riley@orvanta.test', 'demo@orvanta.test']) {
    const l = cloud.settings.logins.find((x) => x.email === email);
    tokens[email.split('@')[0]] = (await c.signIn(l.email, l.password)).IdToken;
  }
});
after(async () => cloud && cloud.stop());

const subOf = (who) => cloud.settings.logins.find((l) => l.email.startsWith(`${who}@`)).sub;
const send = (who, query, variables = {}) => c.graphql(query, variables, { token: tokens[who] });
const ok = (r) => {
  assert.equal(r.body.errors, undefined, JSON.stringify(r.body.errors));
  return r.body.data;
};
const errorOf = (r) => (r.body.errors || []).map((e) => e.message).join(', ');
const act = (who, action, vars) => send(who, actionDocument(action, vars), vars);
const accept = (who, displayName, extra = {}) => act(who, 'acceptForumPolicy', {
  displayName, policyVersion: POLICY, ageConfirmed: true, termsHash: TERMS_HASH, appVersion: '1.0.0', platform: 'linux', ...extra,
});
const post = async (who, fields = {}) => ok(await send(who, SUBMIT_POST, { categoryId: SUPPLEMENTS_CATEGORY, title: 'A title', content: 'Some text', ...fields })).submitForumPost;
const getPost = async (who, id) => ok(await send(who, GET_POST, { id })).getForumPost;

test('the seed holds the built-in categories with counts of their posts, and threaded comments', async () => {
  const categories = ok(await send('riley', LIST_CATEGORIES)).listForumCategories.items.sort((a, b) => a.sortOrder - b.sortOrder);
  assert.deepEqual(categories.map((x) => x.slug), ['orvanta-reports', 'brain-mental-health', 'deep-genetics-dive', 'bodybuilding-fitness', 'supplements-stacks']);
  const posts = ok(await send('riley', FETCH_POSTS, { categoryId: REPORTS_CATEGORY, limit: 20 })).forumPostsByCategoryAndCreatedAt.items;
  assert.equal(categories[0].postCount, posts.length);
  assert.deepEqual(posts.map((p) => p.id), [MTHFR_POST, WELCOME_POST], 'newest first');
  const welcome = posts.find((p) => p.id === WELCOME_POST);
  assert.equal(welcome.isPinned, true);
  assert.equal(welcome.authorName, 'Orvanta Team');
  assert.equal(welcome.authorId, subOf('admin'));
  assert.equal(categories[2].postCount, 0);
  assert.equal(categories[2].lastPostAt, null);

  const comments = ok(await send('riley', FETCH_COMMENTS, { postId: MTHFR_POST, limit: 100 })).forumCommentsByPostAndCreatedAt.items;
  const mthfr = posts.find((p) => p.id === MTHFR_POST);
  assert.equal(mthfr.commentCount, comments.length);
  const reply = comments.find((x) => x.parentCommentId === RILEY_COMMENT);
  assert.equal(reply.depth, 1);
  assert.equal(comments.find((x) => x.id === RILEY_COMMENT).replyCount, 1);
  assert.deepEqual([mthfr.upvotes, mthfr.downvotes, mthfr.score], [2, 0, 2]);

  const member = ok(await send('riley', GET_MEMBER, { id: subOf('riley') })).getForumMember;
  assert.deepEqual(member, { id: subOf('riley'), displayName: 'Riley R', policyVersion: POLICY, nameLocked: true });
  assert.equal(ok(await send('tester', GET_MEMBER, { id: subOf('tester') })).getForumMember, null, 'the tester has not joined');

  const profile = ok(await send('tester', PROFILE, { targetType: 'COMMENT', targetId: RILEY_COMMENT })).getForumProfile;
  assert.equal(profile.displayName, 'Riley R');
  assert.equal(profile.postCount, 2);
  assert.ok(profile.recentPosts.some((p) => p.id === MAGNESIUM_POST));
});

test('the forum terms: the current version and digest, the age for newcomers, and the name rules', async () => {
  const oldHash = crypto.createHash('sha256').update(TERMS.replace('13 or older', '16 or older'), 'utf8').digest('hex');
  const refused = [
    [{ displayName: 'Tess Ter', termsHash: oldHash }, /terms have changed/],
    [{ displayName: 'Tess Ter', termsHash: undefined }, /terms have changed/],
    [{ displayName: 'Tess Ter', policyVersion: '2025-01' }, /out of date/],
    [{ displayName: 'Tess Ter', ageConfirmed: false }, /13 years of age/],
    [{ displayName: 'Admin' }, /reserved/],
    [{ displayName: 'M.o.d' }, /reserved/],
    [{ displayName: 'orvanta_' }, /reserved/],
    [{ displayName: 'helixhiker' }, /already taken/],
    [{ displayName: 'Riley  R' }, /already taken/],
    // Names that differ only in case, blanks, dots, dashes or underscores would pass for another.
    [{ displayName: 'helix.hiker' }, /already taken/],
    [{ displayName: 'Helix_Hiker' }, /already taken/],
    [{ displayName: 'helix-hiker' }, /already taken/],
    [{ displayName: 'R.i.l.e.y.R' }, /already taken/],
    [{ displayName: 'Te' }, /3 to 30/],
    [{ displayName: '1Tess' }, /Start with a letter/],
    [{ displayName: 'Tess!' }, /Start with a letter/],
  ];
  for (const [vars, expected] of refused) {
    const { displayName, ...extra } = vars;
    const r = await accept('tester', displayName, extra);
    assert.match(errorOf(r), expected, JSON.stringify(vars));
  }
  assert.equal(ok(await send('tester', GET_MEMBER, { id: subOf('tester') })).getForumMember, null, 'nothing refused was stored');
  assert.match(errorOf(await act('tester', 'acceptForumPolicy', { displayName: 'Tess Ter', policyVersion: POLICY, ageConfirmed: false, nameOnly: true })), /Accept the forum terms first/);

  ok(await accept('tester', '  Tess   Ter '));
  assert.deepEqual(ok(await send('tester', GET_MEMBER, { id: subOf('tester') })).getForumMember,
    { id: subOf('tester'), displayName: 'Tess Ter', policyVersion: POLICY, nameLocked: false });
  ok(await act('tester', 'acceptForumPolicy', { displayName: 'Tess T', policyVersion: POLICY, ageConfirmed: false, nameOnly: true }));

  await post('tester', { title: 'First post' });
  assert.equal(ok(await send('tester', GET_MEMBER, { id: subOf('tester') })).getForumMember.nameLocked, true);
  assert.match(errorOf(await act('tester', 'acceptForumPolicy', { displayName: 'Tess Two', policyVersion: POLICY, ageConfirmed: false, nameOnly: true })), /locked/);
  ok(await accept('tester', 'Tess T', { ageConfirmed: false }));
});

test('the own e-mail prefix passes the name rules; a new login must accept the terms before posting', async () => {
  await c.signUp('q@orvanta.test', 'Quick#Pass2026');
  const q = await c.signIn('q@orvanta.test', 'Quick#Pass2026');
  tokens.q = q.IdToken;
  assert.match(errorOf(await send('q', SUBMIT_POST, { categoryId: SUPPLEMENTS_CATEGORY, title: 'x', content: 'y' })), /Accept the forum terms/);
  ok(await accept('q', 'Q'));
  assert.equal((await post('q')).authorName, 'Q');
});

test('the author comes from the token, and only administrators pin, lock or change a post through the generic update', async () => {
  const mine = await post('tester', { isPinned: true, tags: ['Sleep', 'sleep', ' Zinc '] });
  assert.equal(mine.authorId, subOf('tester'));
  assert.equal(mine.authorName, 'Tess T');
  const stored = await getPost('riley', mine.id);
  assert.equal(stored.isPinned, false, 'a member cannot pin a new post');
  assert.deepEqual(stored.tags, ['sleep', 'zinc']);
  assert.deepEqual([stored.upvotes, stored.commentCount, stored.viewCount, stored.isLocked], [0, 0, 0, false]);
  const pinned = await post('admin', { isPinned: true });
  assert.equal((await getPost('riley', pinned.id)).isPinned, true);

  const cases = [
    ['tester', { isPinned: true }, /Not Authorized/],
    ['tester', { isLocked: true }, /Not Authorized/],
    ['tester', { score: 100, upvotes: 100 }, /Not Authorized/],
    ['riley', { isPinned: true }, /Not Authorized/],
    ['admin', { score: 100 }, /cannot be changed/],
    ['admin', { content: 'rewritten' }, /cannot be changed/],
  ];
  for (const [who, change, expected] of cases) {
    assert.match(errorOf(await send(who, UPDATE_POST, { input: { id: mine.id, ...change } })), expected, `${who} ${JSON.stringify(change)}`);
  }
  assert.deepEqual(await getPost('riley', mine.id), stored, 'nothing refused changed the post');
  const locked = ok(await send('admin', UPDATE_POST, { input: { id: mine.id, isPinned: true, isLocked: true } })).updateForumPost;
  assert.deepEqual([locked.isPinned, locked.isLocked], [true, true]);
  assert.match(errorOf(await send('riley', SUBMIT_COMMENT, { postId: mine.id, content: 'hi', depth: 0 })), /locked/);
  assert.match(errorOf(await send('tester', 'mutation { createForumPost(input: {categoryId: "x", title: "t", content: "c", authorId: "someone", createdAt: "2026-01-01T00:00:00.000Z"}) { id } }')), /Not Authorized/);
});

test('comments: the server sets author, depth, reply and comment counts', async () => {
  const parent = ok(await send('tester', SUBMIT_COMMENT, { postId: MAGNESIUM_POST, content: 'Top level', depth: 3 })).submitForumComment;
  assert.equal(parent.depth, 0, 'the depth the client claims is not taken');
  assert.equal(parent.authorId, subOf('tester'));
  const reply = ok(await send('riley', SUBMIT_COMMENT, { postId: MAGNESIUM_POST, content: 'A reply', parentCommentId: parent.id, depth: 0 })).submitForumComment;
  assert.equal(reply.depth, 1);
  assert.equal(reply.authorName, 'Riley R');
  const comments = ok(await send('demo', FETCH_COMMENTS, { postId: MAGNESIUM_POST, limit: 100 })).forumCommentsByPostAndCreatedAt.items;
  assert.equal(comments.find((x) => x.id === parent.id).replyCount, 1);
  const p = await getPost('demo', MAGNESIUM_POST);
  assert.equal(p.commentCount, comments.length);
  assert.equal(p.lastCommentAt, reply.createdAt);
  assert.match(errorOf(await send('riley', SUBMIT_COMMENT, { postId: MAGNESIUM_POST, content: 'x', parentCommentId: RILEY_COMMENT })), /no longer there/, 'a parent of another post');
});

test('edits and deletions: the author and administrators may, anyone else is refused', async () => {
  const target = await post('tester', { title: 'To be edited' });
  const comment = ok(await send('tester', SUBMIT_COMMENT, { postId: target.id, content: 'My comment' })).submitForumComment;
  const edit = (who, targetType, targetId, extra) => act(who, 'editForumContent', { targetType, targetId, ...extra });
  const cases = [
    ['riley', () => edit('riley', 'POST', target.id, { title: 'Hijacked', content: 'x', tags: [] }), /only edit your own/],
    ['riley', () => edit('riley', 'COMMENT', comment.id, { content: 'x' }), /only edit your own/],
    ['riley', () => act('riley', 'deleteForumContent', { targetType: 'POST', targetId: target.id }), /only delete your own/],
    ['riley', () => act('riley', 'deleteForumContent', { targetType: 'COMMENT', targetId: comment.id }), /only delete your own/],
    ['tester', () => edit('tester', 'POST', target.id, { title: '  ', content: 'x', tags: null }), /title cannot be empty/],
  ];
  for (const [who, run, expected] of cases) assert.match(errorOf(await run()), expected, who);
  assert.equal((await getPost('demo', target.id)).title, 'To be edited');

  ok(await edit('tester', 'POST', target.id, { title: 'Edited', content: 'New text', tags: ['Magnesium'] }));
  let p = await getPost('demo', target.id);
  assert.deepEqual([p.title, p.content, p.tags], ['Edited', 'New text', ['magnesium']]);
  assert.ok(p.editedAt);
  ok(await edit('admin', 'POST', target.id, { title: 'Edited by a moderator', content: 'New text', tags: [] }));
  p = await getPost('demo', target.id);
  assert.deepEqual([p.title, p.tags], ['Edited by a moderator', null]);

  ok(await act('tester', 'deleteForumContent', { targetType: 'COMMENT', targetId: comment.id }));
  const gone = ok(await send('demo', FETCH_COMMENTS, { postId: target.id, limit: 100 })).forumCommentsByPostAndCreatedAt.items[0];
  assert.deepEqual([gone.isDeleted, gone.content], [true, '[deleted]']);
  const before = ok(await send('demo', LIST_CATEGORIES)).listForumCategories.items.find((x) => x.id === SUPPLEMENTS_CATEGORY).postCount;
  ok(await act('admin', 'deleteForumContent', { targetType: 'POST', targetId: target.id }));
  assert.equal(await getPost('demo', target.id), null);
  assert.equal(ok(await send('demo', LIST_CATEGORIES)).listForumCategories.items.find((x) => x.id === SUPPLEMENTS_CATEGORY).postCount, before - 1);
});

test('votes are counted on the server, one per user, and can be changed or withdrawn', async () => {
  const start = await getPost('demo', WELCOME_POST);
  const voteId = `${subOf('tester')}#POST#${WELCOME_POST}`;
  const steps = [
    ['tester', 'UPVOTE', [start.upvotes + 1, start.downvotes], 'UPVOTE'],
    ['tester', 'UPVOTE', [start.upvotes + 1, start.downvotes], 'UPVOTE'],
    ['tester', 'DOWNVOTE', [start.upvotes, start.downvotes + 1], 'DOWNVOTE'],
    ['admin', 'DOWNVOTE', [start.upvotes, start.downvotes + 2], 'DOWNVOTE'],
    ['tester', 'NONE', [start.upvotes, start.downvotes + 1], null],
  ];
  for (const [who, voteType, [up, down], current] of steps) {
    const r = ok(await send(who, VOTE, { targetType: 'POST', targetId: WELCOME_POST, voteType })).voteForumContent;
    assert.deepEqual(r, { success: true, upvotes: up, downvotes: down, score: up - down, currentVote: current }, `${who} ${voteType}`);
  }
  const stored = await getPost('demo', WELCOME_POST);
  assert.deepEqual([stored.upvotes, stored.downvotes, stored.score], [start.upvotes, start.downvotes + 1, start.upvotes - start.downvotes - 1]);
  assert.equal(ok(await send('tester', GET_VOTE, { id: voteId })).getForumVote, null, 'a withdrawn vote is gone');

  ok(await send('tester', VOTE, { targetType: 'COMMENT', targetId: RILEY_COMMENT, voteType: 'DOWNVOTE' }));
  const vote = ok(await send('tester', GET_VOTE, { id: `${subOf('tester')}#COMMENT#${RILEY_COMMENT}` })).getForumVote;
  assert.deepEqual([vote.userId, vote.targetType, vote.voteType], [subOf('tester'), 'COMMENT', 'DOWNVOTE']);
  const mine = ok(await send('tester', MY_VOTES, { userId: subOf('tester') })).forumVotesByUser.items;
  assert.deepEqual(mine, [{ targetType: 'COMMENT', targetId: RILEY_COMMENT, voteType: 'DOWNVOTE' }]);

  const forged = { id: `${subOf('tester')}#POST#${MTHFR_POST}`, userId: subOf('tester'), targetType: 'POST', targetId: MTHFR_POST, voteType: 'UPVOTE', createdAt: new Date().toISOString() };
  assert.match(errorOf(await send('tester', 'mutation C($input: CreateForumVoteInput!) { createForumVote(input: $input) { id } }', { input: forged })), /Not Authorized/);
  assert.match(errorOf(await send('tester', VOTE, { targetType: 'POST', targetId: MTHFR_POST, voteType: 'SUPERVOTE' })), /voteType/);
});

test('moderation is for administrators only', async () => {
  const calls = [
    [REPORTS, { status: 'pending' }],
    [REMOVED, {}],
    [RESTRICTIONS, {}],
    [MODERATE, { action: 'hide', targetType: 'POST', targetId: MTHFR_POST }],
    [CREATE_RESTRICTION, { input: { id: subOf('demo'), authorId: 'x', type: 'ban', until: null, reason: null, createdBy: 'riley@orvanta.test' } }],
    [DELETE_RESTRICTION, { input: { id: subOf('demo') } }],
    [CLOSE_REPORT, { input: { id: 'any', reviewStatus: 'dismissed', reviewedBy: 'riley@orvanta.test' } }],
    [SET_NAME, { currentName: 'HelixHiker', displayName: 'Someone Else' }],
    [GET_MEMBER, { id: subOf('demo') }],
  ];
  for (const [query, variables] of calls) assert.match(errorOf(await send('riley', query, variables)), /Not Authorized/, query.slice(0, 40));
  assert.equal((await getPost('demo', MTHFR_POST)).isHidden, false);
  assert.equal(ok(await send('admin', GET_MEMBER, { id: subOf('demo') })).getForumMember.displayName, 'HelixHiker');
});

test('a report, then a removal that closes it; readers see a placeholder until it is restored', async () => {
  const target = await post('tester', { title: 'Buy my pills', content: 'Cheap pills here' });
  const report = (who) => act(who, 'reportForumContent', { targetType: 'POST', targetId: target.id, category: 'spam', reason: '  ad  ' });
  assert.equal(ok(await report('riley')).reportForumContent.alreadyReported, false);
  assert.equal(ok(await report('riley')).reportForumContent.alreadyReported, true);
  assert.equal(ok(await report('demo')).reportForumContent.alreadyReported, false);
  assert.match(errorOf(await act('riley', 'reportForumContent', { targetType: 'POST', targetId: target.id, category: 'boring' })), /category/);

  const pending = ok(await send('admin', REPORTS, { status: 'pending' })).forumReportsByStatus.items.filter((r) => r.targetId === target.id);
  assert.equal(pending.length, 2);
  const mine = pending.find((r) => r.reporterSub === subOf('riley'));
  assert.deepEqual([mine.reason, mine.targetOwner, mine.reportedBy, mine.contentSnapshot], ['ad', subOf('tester'), 'riley@orvanta.test', 'Buy my pills\n\nCheap pills here']);

  ok(await send('admin', MODERATE, { action: 'hide', targetType: 'POST', targetId: target.id, reason: 'Spam' }));
  assert.deepEqual(ok(await send('admin', REPORTS, { status: 'pending' })).forumReportsByStatus.items.filter((r) => r.targetId === target.id), []);
  const closed = ok(await send('admin', REPORTS, { status: 'action_taken' })).forumReportsByStatus.items.filter((r) => r.targetId === target.id);
  assert.deepEqual(closed.map((r) => r.reviewedBy), ['admin@orvanta.test', 'admin@orvanta.test']);
  const removed = ok(await send('admin', REMOVED)).listForumHiddenContents.items.find((h) => h.targetId === target.id);
  assert.deepEqual([removed.title, removed.content, removed.hiddenBySub, removed.reason], ['Buy my pills', 'Cheap pills here', subOf('admin'), 'Spam']);

  const seen = await getPost('riley', target.id);
  assert.deepEqual([seen.isHidden, seen.title, seen.content], [true, '[removed by a moderator]', '[removed by a moderator]']);
  assert.equal((await getPost('admin', target.id)).content, 'Cheap pills here');
  const listed = ok(await send('riley', FETCH_POSTS, { categoryId: SUPPLEMENTS_CATEGORY, limit: 100 })).forumPostsByCategoryAndCreatedAt.items;
  assert.ok(!listed.some((p) => p.id === target.id));
  // A filter matches the placeholder the reader sees, not the removed text.
  const found = ok(await send('riley', 'query { listForumPosts(filter: {content: {contains: "pills"}}, limit: 1000) { items { id } } }')).listForumPosts.items;
  assert.ok(!found.some((p) => p.id === target.id));
  assert.ok(ok(await send('admin', 'query { listForumPosts(filter: {content: {contains: "pills"}}, limit: 1000) { items { id } } }')).listForumPosts.items.some((p) => p.id === target.id));
  assert.match(errorOf(await act('tester', 'editForumContent', { targetType: 'POST', targetId: target.id, title: 'ok', content: 'ok', tags: [] })), /removed by a moderator/);

  ok(await send('admin', MODERATE, { action: 'restore', targetType: 'POST', targetId: target.id }));
  assert.equal((await getPost('riley', target.id)).content, 'Cheap pills here');
  assert.equal(ok(await send('admin', REMOVED)).listForumHiddenContents.items.some((h) => h.targetId === target.id), false);
});

test('a restricted member cannot post, comment, vote or edit; the refusal names the end in UTC', async () => {
  const mine = await post('riley', { title: 'Before the mute' });
  const until = new Date(Date.now() + 24 * 3600e3);
  const restriction = { id: subOf('riley'), authorId: 'Riley R', type: 'mute', until: until.toISOString(), reason: ' Rude ', createdBy: 'someone@else.test' };
  ok(await send('admin', CREATE_RESTRICTION, { input: restriction }));
  const listed = ok(await send('admin', RESTRICTIONS)).listForumRestrictions.items.find((r) => r.id === subOf('riley'));
  assert.deepEqual([listed.type, listed.reason, listed.createdBy], ['mute', 'Rude', 'admin@orvanta.test']);

  const utc = `${until.toISOString().slice(0, 10)} ${until.toISOString().slice(11, 16)} UTC`;
  const writes = [
    () => send('riley', SUBMIT_POST, { categoryId: SUPPLEMENTS_CATEGORY, title: 't', content: 'c' }),
    () => send('riley', SUBMIT_COMMENT, { postId: MTHFR_POST, content: 'c' }),
    () => send('riley', VOTE, { targetType: 'POST', targetId: MTHFR_POST, voteType: 'UPVOTE' }),
    () => act('riley', 'editForumContent', { targetType: 'POST', targetId: mine.id, title: 't', content: 'c', tags: [] }),
  ];
  for (const run of writes) {
    const refusal = errorOf(await run());
    assert.ok(refusal.includes(`You are muted in the forum until ${utc}`), refusal);
  }

  assert.match(errorOf(await send('admin', CREATE_RESTRICTION, { input: { ...restriction, type: 'ban', until: null } })), /conditional/);
  ok(await send('admin', UPDATE_RESTRICTION, { input: { ...restriction, type: 'ban', until: null } }));
  assert.match(errorOf(await writes[0]()), /banned from the forum/);
  assert.match(errorOf(await send('admin', UPDATE_RESTRICTION, { input: { ...restriction, type: 'mute', until: 'tomorrow' } })), /date and time/);
  ok(await send('admin', UPDATE_RESTRICTION, { input: { ...restriction, until: new Date(Date.now() - 1000).toISOString() } }));
  ok(await writes[2]());
  ok(await send('admin', DELETE_RESTRICTION, { input: { id: subOf('riley') } }));
  ok(await writes[0]());
});

test('a moderator closes a report and renames a member; what was posted keeps the old name', async () => {
  const target = await post('demo', { title: 'Report me' });
  const reportId = ok(await act('riley', 'reportForumContent', { targetType: 'POST', targetId: target.id, category: 'other' })).reportForumContent.id;
  const closed = ok(await send('admin', CLOSE_REPORT, { input: { id: reportId, reviewStatus: 'dismissed', reviewedBy: 'forged@x.test', reviewNotes: ' fine ' } })).updateForumReport;
  assert.equal(closed.reviewStatus, 'dismissed');
  const done = ok(await send('admin', REPORTS, { status: 'dismissed' })).forumReportsByStatus.items.find((r) => r.id === reportId);
  assert.deepEqual([done.reviewedBy, done.reviewNotes], ['admin@orvanta.test', 'fine']);
  assert.equal(ok(await act('riley', 'reportForumContent', { targetType: 'POST', targetId: target.id, category: 'other' })).reportForumContent.alreadyReported, false, 'a closed report does not count');

  assert.match(errorOf(await send('admin', SET_NAME, { currentName: 'helixhiker', displayName: 'Riley R' })), /already taken/);
  assert.match(errorOf(await send('admin', SET_NAME, { currentName: 'Nobody Here', displayName: 'Fresh Name' })), /No member/);
  ok(await send('admin', SET_NAME, { currentName: 'helixhiker', displayName: 'Helix Two' }));
  assert.equal(ok(await send('demo', GET_MEMBER, { id: subOf('demo') })).getForumMember.displayName, 'Helix Two');
  assert.equal((await getPost('riley', target.id)).authorName, 'HelixHiker');
  assert.equal(ok(await send('riley', PROFILE, { targetType: 'POST', targetId: target.id })).getForumProfile.displayName, 'Helix Two');
});

test('the digest the server expects is the one of the text shown', () => {
  const { makeForums } = require('../src/forums');
  const { Store } = require('../src/store');
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'forum-terms-'));
  try {
    const forums = makeForums({
      cfg: { seedDir: path.join(__dirname, '..', 'seed') }, store: new Store(dir), now: () => new Date().toISOString(),
      description: { models: [] }, page: (items) => ({ items, nextToken: null }), host: 'www.orvanta.example',
    });
    assert.equal(forums.termsHash, TERMS_HASH);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
