#include "app/models/forum_comment.h"

namespace ov {

ForumCommentModelIdentifier::ForumCommentModelIdentifier(std::string id)
    : ModelIdentifier("ForumCommentModelIdentifier", {{"id", std::move(id)}}) {}

const ModelSchema& ForumComment::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ForumComment", "ForumComments",
      {AuthRule::privateAccess({read}), AuthRule::owner("sub", {update, delete_}),
       AuthRule::adminGroup({update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("forumCommentsByPostIdAndCreatedAt", {"postId", "createdAt"},
                             "forumCommentsByPostAndCreatedAt"),
       ModelIndex::secondary("forumCommentsByPostIdAndScore", {"postId", "score"},
                             "forumCommentsByPostAndScore"),
       ModelIndex::secondary("forumCommentsByParentCommentIdAndCreatedAt",
                             {"parentCommentId", "createdAt"}, "forumCommentsByParent"),
       ModelIndex::secondary("forumCommentsByAuthorIdAndCreatedAt", {"authorId", "createdAt"},
                             "forumCommentsByAuthor")},
      {
          ModelField::id(),
          ModelField::required(POSTID, ModelFieldType::id()),
          ModelField::optional(PARENTCOMMENTID, ModelFieldType::id()),
          ModelField::required(CONTENT, ModelFieldType::string()),
          ModelField::required(AUTHORID, ModelFieldType::string()),
          ModelField::optional(UPVOTES, ModelFieldType::integer()),
          ModelField::optional(DOWNVOTES, ModelFieldType::integer()),
          ModelField::optional(SCORE, ModelFieldType::integer()),
          ModelField::optional(REPLYCOUNT, ModelFieldType::integer()),
          ModelField::optional(DEPTH, ModelFieldType::integer()),
          ModelField::optional(ISDELETED, ModelFieldType::boolean()),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

ForumCommentModelIdentifier ForumComment::modelIdentifier() const {
  return ForumCommentModelIdentifier(id());
}

ForumComment ForumComment::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, POSTID, changes.postId);
  replaceIfGiven(replacements, PARENTCOMMENTID, changes.parentCommentId);
  replaceIfGiven(replacements, CONTENT, changes.content);
  replaceIfGiven(replacements, AUTHORID, changes.authorId);
  replaceIfGiven(replacements, UPVOTES, changes.upvotes);
  replaceIfGiven(replacements, DOWNVOTES, changes.downvotes);
  replaceIfGiven(replacements, SCORE, changes.score);
  replaceIfGiven(replacements, REPLYCOUNT, changes.replyCount);
  replaceIfGiven(replacements, DEPTH, changes.depth);
  replaceIfGiven(replacements, ISDELETED, changes.isDeleted);
  replaceIfGiven(replacements, CREATEDAT, changes.createdAt);
  return ForumComment(copiedValues(std::move(replacements)));
}

}  // namespace ov
