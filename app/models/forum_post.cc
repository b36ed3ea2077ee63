#include "app/models/forum_post.h"

namespace ov {

ForumPostModelIdentifier::ForumPostModelIdentifier(std::string id)
    : ModelIdentifier("ForumPostModelIdentifier", {{"id", std::move(id)}}) {}

const ModelSchema& ForumPost::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ForumPost", "ForumPosts",
      {AuthRule::privateAccess({read}), AuthRule::owner("sub", {update, delete_}),
       AuthRule::adminGroup({update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("forumPostsByCategoryIdAndCreatedAt", {"categoryId", "createdAt"},
                             "forumPostsByCategoryAndCreatedAt"),
       ModelIndex::secondary("forumPostsByCategoryIdAndScore", {"categoryId", "score"},
                             "forumPostsByCategoryAndScore"),
       ModelIndex::secondary("forumPostsByCategoryIdAndLastCommentAt",
                             {"categoryId", "lastCommentAt"}, "forumPostsByCategoryAndLastComment"),
       ModelIndex::secondary("forumPostsByAuthorIdAndCreatedAt", {"authorId", "createdAt"},
                             "forumPostsByAuthor")},
      {
          ModelField::id(),
          ModelField::required(CATEGORYID, ModelFieldType::id()),
          ModelField::required(TITLE, ModelFieldType::string()),
          ModelField::required(CONTENT, ModelFieldType::string()),
          ModelField::required(AUTHORID, ModelFieldType::string()),
          ModelField::optional(UPVOTES, ModelFieldType::integer()),
          ModelField::optional(DOWNVOTES, ModelFieldType::integer()),
          ModelField::optional(SCORE, ModelFieldType::integer()),
          ModelField::optional(COMMENTCOUNT, ModelFieldType::integer()),
          ModelField::optional(VIEWCOUNT, ModelFieldType::integer()),
          ModelField::optional(ISPINNED, ModelFieldType::boolean()),
          ModelField::optional(ISLOCKED, ModelFieldType::boolean()),
          ModelField::optional(TAGS, ModelFieldType::listOfString()),
          ModelField::optional(LASTCOMMENTAT, ModelFieldType::dateTime()),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

ForumPostModelIdentifier ForumPost::modelIdentifier() const {
  return ForumPostModelIdentifier(id());
}

ForumPost ForumPost::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, CATEGORYID, changes.categoryId);
  replaceIfGiven(replacements, TITLE, changes.title);
  replaceIfGiven(replacements, CONTENT, changes.content);
  replaceIfGiven(replacements, AUTHORID, changes.authorId);
  replaceIfGiven(replacements, UPVOTES, changes.upvotes);
  replaceIfGiven(replacements, DOWNVOTES, changes.downvotes);
  replaceIfGiven(replacements, SCORE, changes.score);
  replaceIfGiven(replacements, COMMENTCOUNT, changes.commentCount);
  replaceIfGiven(replacements, VIEWCOUNT, changes.viewCount);
  replaceIfGiven(replacements, ISPINNED, changes.isPinned);
  replaceIfGiven(replacements, ISLOCKED, changes.isLocked);
  replaceIfGiven(replacements, TAGS, changes.tags);
  replaceIfGiven(replacements, LASTCOMMENTAT, changes.lastCommentAt);
  replaceIfGiven(replacements, CREATEDAT, changes.createdAt);
  return ForumPost(copiedValues(std::move(replacements)));
}

}  // namespace ov
