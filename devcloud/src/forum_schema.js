'use strict';
// The forum's part of the API beyond the model description: the fields the back end adds to posts
// and comments (author name, hidden and edited marks), the forum actions, votes, members, profiles
// and the moderators' back office.

const M = '@aws_cognito_user_pools @aws_api_key @aws_iam';
const type = (name, fields) => `type ${name} ${M} {\n  ${fields.join('\n  ')}\n}`;
const input = (name, fields) => `input ${name} {\n  ${fields.join('\n  ')}\n}`;
const connection = (name) => type(`${name}Connection`, [`items: [${name}]!`, 'nextToken: String']);

const REPORT_FIELDS = [
  'id: ID!', 'targetType: String!', 'targetId: ID!', 'postId: ID', 'targetAuthorId: String', 'targetOwner: String',
  'reporterSub: String', 'reportedBy: String', 'category: String!', 'reason: String', 'contentSnapshot: String',
  'reviewStatus: String!', 'reviewedBy: String', 'reviewNotes: String', 'actionTaken: String', 'createdAt: AWSDateTime',
  'updatedAt: AWSDateTime',
];
const RESTRICTION_INPUT = ['authorId: String', 'type: String', 'until: String', 'reason: String', 'createdBy: String'];

const FORUM_SCHEMA = {
  modelFields: {
    ForumPost: ['authorName: String', 'isHidden: Boolean', 'editedAt: AWSDateTime'],
    ForumComment: ['authorName: String', 'isHidden: Boolean', 'editedAt: AWSDateTime'],
  },
  nonModelFields: {
    CreateForumPostResponse: ['authorName: String'],
    CreateForumCommentResponse: ['authorName: String'],
  },
  types: [
    type('ForumActionResult', ['success: Boolean', 'id: ID', 'alreadyReported: Boolean']),
    type('ForumVoteResult', ['success: Boolean', 'upvotes: Int', 'downvotes: Int', 'score: Int', 'currentVote: String']),
    type('ForumMember', [
      'id: ID!', 'displayName: String', 'policyVersion: String', 'nameLocked: Boolean', 'ageConfirmed: Boolean',
      'termsHash: String', 'appVersion: String', 'platform: String', 'acceptedAt: AWSDateTime', 'createdAt: AWSDateTime',
      'updatedAt: AWSDateTime',
    ]),
    type('ForumProfilePost', ['id: ID!', 'title: String', 'categoryId: ID', 'createdAt: AWSDateTime', 'commentCount: Int', 'score: Int']),
    type('ForumProfile', [
      'displayName: String', 'joinedAt: AWSDateTime', 'lastActiveAt: AWSDateTime', 'postCount: Int', 'commentCount: Int',
      'upvotesReceived: Int', 'recentPosts: [ForumProfilePost]',
    ]),
    type('ForumReport', REPORT_FIELDS),
    connection('ForumReport'),
    type('ForumHiddenContent', [
      'id: ID!', 'targetType: String!', 'targetId: ID!', 'postId: ID', 'authorId: String', 'targetOwner: String',
      'title: String', 'content: String', 'hiddenBy: String', 'hiddenBySub: String', 'reason: String', 'createdAt: AWSDateTime',
    ]),
    connection('ForumHiddenContent'),
    type('ForumRestriction', [
      'id: ID!', 'authorId: String', 'type: String!', 'until: String', 'reason: String', 'createdBy: String',
      'createdAt: AWSDateTime', 'updatedAt: AWSDateTime',
    ]),
    connection('ForumRestriction'),
    input('CreateForumRestrictionInput', ['id: ID!', ...RESTRICTION_INPUT]),
    input('UpdateForumRestrictionInput', ['id: ID!', ...RESTRICTION_INPUT]),
    input('DeleteForumRestrictionInput', ['id: ID!']),
    input('UpdateForumReportInput', ['id: ID!', 'reviewStatus: String', 'reviewedBy: String', 'reviewNotes: String', 'actionTaken: String']),
  ],
  queries: [
    ['getForumMember', '(id: ID!)', 'ForumMember'],
    ['getForumProfile', '(targetType: String!, targetId: ID!)', 'ForumProfile'],
    ['forumReportsByStatus', '(reviewStatus: String!, sortDirection: ModelSortDirection, limit: Int, nextToken: String)', 'ForumReportConnection'],
    ['listForumHiddenContents', '(limit: Int, nextToken: String)', 'ForumHiddenContentConnection'],
    ['listForumRestrictions', '(limit: Int, nextToken: String)', 'ForumRestrictionConnection'],
  ],
  mutations: [
    ['editForumContent', '(targetType: String!, targetId: ID!, title: String, content: String, tags: [String])', 'ForumActionResult'],
    ['deleteForumContent', '(targetType: String!, targetId: ID!)', 'ForumActionResult'],
    ['reportForumContent', '(targetType: String!, targetId: ID!, category: String!, reason: String)', 'ForumActionResult'],
    ['recordForumView', '(postId: ID!)', 'ForumActionResult'],
    [
      'acceptForumPolicy',
      '(displayName: String!, policyVersion: String!, ageConfirmed: Boolean, termsHash: String, appVersion: String, platform: String, nameOnly: Boolean)',
      'ForumActionResult',
    ],
    ['voteForumContent', '(targetType: String!, targetId: ID!, voteType: String!)', 'ForumVoteResult'],
    ['moderateForumContent', '(action: String!, targetType: String!, targetId: ID!, reason: String)', 'ForumActionResult'],
    ['createForumRestriction', '(input: CreateForumRestrictionInput!)', 'ForumRestriction'],
    ['updateForumRestriction', '(input: UpdateForumRestrictionInput!)', 'ForumRestriction'],
    ['deleteForumRestriction', '(input: DeleteForumRestrictionInput!)', 'ForumRestriction'],
    ['updateForumReport', '(input: UpdateForumReportInput!)', 'ForumReport'],
    ['setForumMemberName', '(currentName: String!, displayName: String!)', 'ForumActionResult'],
  ],
};

module.exports = { FORUM_SCHEMA };
