/*
 * Holds the GraphQL queries and mutations of the forum as text. Fixed documents are constants;
 * those that share a field list or take the name of a query field are functions that join the text
 * on each call. Values never go into the text but travel as GraphQL variables. Neighbouring
 * literals are joined without a separator, so each piece must keep its own space at the seam.
 */
#pragma once

#include <string>
#include <string_view>

// The hand-written GraphQL documents of the forum service.
namespace ov::forum_documents {

// Every field of a post, and of a comment, that the service reads.
inline constexpr std::string_view kPostFields =
    "id categoryId title content authorId authorName isHidden editedAt upvotes downvotes score "
    "commentCount viewCount isPinned isLocked tags lastCommentAt createdAt updatedAt";
inline constexpr std::string_view kCommentFields =
    "id postId parentCommentId content authorId authorName isHidden editedAt upvotes downvotes "
    "score replyCount depth isDeleted createdAt updatedAt";

// Reads the categories as a single page of up to 50; no nextToken is passed or selected.
inline constexpr std::string_view kListCategories =
    "query ListForumCategories { listForumCategories(limit: 50) { items { id name description "
    "slug iconName sortOrder postCount lastPostAt createdBy createdAt updatedAt } } }";

// FetchPosts on `field` (by created time, score or last comment).
inline std::string fetchPosts(std::string_view field) {
  // The field name is pasted in as it is, so it must be a query field that takes these five
  // arguments and returns items with a nextToken. That token, passed back as $nextToken, asks for
  // the following page.
  return "query FetchPosts($categoryId: ID!, $limit: Int, $nextToken: String) { " +
         std::string(field) +
         "(categoryId: $categoryId, sortDirection: DESC, filter: {not: {isHidden: {eq: true}}}, "
         "limit: $limit, nextToken: $nextToken) { items { " +
         std::string(kPostFields) + " } nextToken } }";
}

inline std::string getPost() {
  return "query GetForumPost($id: ID!) { getForumPost(id: $id) { " + std::string(kPostFields) +
         " } }";
}

// FetchComments on `field` (by created time or score).
inline std::string fetchComments(std::string_view field) {
  // Unlike the posts query this one has no filter on isHidden; the flag is among the selected
  // fields, so the reader of the answer can decide.
  return "query FetchComments($postId: ID!, $limit: Int, $nextToken: String) { " +
         std::string(field) +
         "(postId: $postId, sortDirection: DESC, limit: $limit, nextToken: $nextToken) { items { " +
         std::string(kCommentFields) + " } nextToken } }";
}

// The member is found through a post or comment, given by type and id, and the answer selects no
// author id.
inline constexpr std::string_view kGetProfile =
    "query GetForumProfile($targetType: String!, $targetId: ID!) { "
    "getForumProfile(targetType: $targetType, targetId: $targetId) { displayName joinedAt "
    "lastActiveAt postCount commentCount upvotesReceived recentPosts { id title categoryId "
    "createdAt commentCount score } } }";

// Only tags and isPinned may be left out; the types with "!" must have a value.
inline constexpr std::string_view kSubmitPost =
    "mutation SubmitForumPost($categoryId: ID!, $title: String!, $content: String!, "
    "$tags: [String], $isPinned: Boolean) { submitForumPost(categoryId: $categoryId, "
    "title: $title, content: $content, tags: $tags, isPinned: $isPinned) { id categoryId title "
    "content authorId authorName createdAt } }";

// parentCommentId and depth may be null, so a comment can be sent without a parent.
inline constexpr std::string_view kSubmitComment =
    "mutation SubmitForumComment($postId: ID!, $content: String!, $parentCommentId: ID, "
    "$depth: Int) { submitForumComment(postId: $postId, content: $content, "
    "parentCommentId: $parentCommentId, depth: $depth) { id postId content authorId authorName "
    "depth createdAt } }";

// Selects the same fields as getPost(), so an updated post can be read just like a fetched one.
inline std::string updatePost() {
  return "mutation UpdateForumPost($input: UpdateForumPostInput!) { updateForumPost(input: "
         "$input) { " +
         std::string(kPostFields) + " } }";
}

inline constexpr std::string_view kGetMember =
    "query GetForumMember($id: ID!) { getForumMember(id: $id) { id displayName policyVersion "
    "nameLocked } }";

}  // namespace ov::forum_documents
