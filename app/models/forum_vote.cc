#include "app/models/forum_vote.h"

namespace ov {

ForumVoteModelIdentifier::ForumVoteModelIdentifier(std::string id)
    : ModelIdentifier("ForumVoteModelIdentifier", {{"id", std::move(id)}}) {}

const ModelSchema& ForumVote::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ForumVote", "ForumVotes",
      {AuthRule::owner("sub", {create, update, delete_, read}), AuthRule::privateAccess({read})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("forumVotesByUserIdAndCreatedAt", {"userId", "createdAt"},
                             "forumVotesByUser"),
       ModelIndex::secondary("forumVotesByTargetId", {"targetId"}, "forumVotesByTarget")},
      {
          ModelField::id(),
          ModelField::required(USERID, ModelFieldType::string()),
          ModelField::optional(TARGETTYPE,
                               ModelFieldType::enumOf(EnumTraits<ForumVoteTargetType>::schema())),
          ModelField::required(TARGETID, ModelFieldType::id()),
          ModelField::optional(VOTETYPE,
                               ModelFieldType::enumOf(EnumTraits<ForumVoteVoteType>::schema())),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
      });
  return schema;
}

ForumVoteModelIdentifier ForumVote::modelIdentifier() const {
  return ForumVoteModelIdentifier(id());
}

}  // namespace ov
