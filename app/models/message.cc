#include "app/models/message.h"

namespace ov {

MessageModelIdentifier::MessageModelIdentifier(std::string id)
    : ModelIdentifier("MessageModelIdentifier", {{"id", std::move(id)}}) {}

const ModelSchema& Message::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "Message", "Messages",
      {AuthRule::owner("sub", {update, delete_}), AuthRule::privateAccess({read}),
       AuthRule::adminGroup({create, read, update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("messagesByGroupIdAndCreatedAt", {"groupId", "createdAt"},
                             "listMessageByGroupIdAndCreatedAt"),
       ModelIndex::secondary("messagesByUserIdAndCreatedAt", {"userId", "createdAt"},
                             "listMessageByUserIdAndCreatedAt"),
       ModelIndex::secondary("messagesByOwner", {"owner"}, "listMessageByOwner"),
       ModelIndex::secondary("messagesByParentMessageIdAndCreatedAt",
                             {"parentMessageId", "createdAt"}, "repliesByParentMessage")},
      {
          ModelField::id(),
          ModelField::required(GROUPID, ModelFieldType::id()),
          ModelField::required(USERID, ModelFieldType::string()),
          ModelField::required(OWNER, ModelFieldType::string()),
          ModelField::required(CONTENT, ModelFieldType::string()),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
          ModelField::optional(PARENTMESSAGEID, ModelFieldType::id()),
          ModelField::optional(REPLYCOUNT, ModelFieldType::integer()),
          ModelField::optional(DEPTH, ModelFieldType::integer()),
          ModelField::optional(MENTIONEDUSERIDS, ModelFieldType::listOfString()),
      });
  return schema;
}

MessageModelIdentifier Message::modelIdentifier() const {
  return MessageModelIdentifier(id());
}

Message Message::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, GROUPID, changes.groupId);
  replaceIfGiven(replacements, USERID, changes.userId);
  replaceIfGiven(replacements, OWNER, changes.owner);
  replaceIfGiven(replacements, CONTENT, changes.content);
  replaceIfGiven(replacements, CREATEDAT, changes.createdAt);
  replaceIfGiven(replacements, PARENTMESSAGEID, changes.parentMessageId);
  replaceIfGiven(replacements, REPLYCOUNT, changes.replyCount);
  replaceIfGiven(replacements, DEPTH, changes.depth);
  replaceIfGiven(replacements, MENTIONEDUSERIDS, changes.mentionedUserIds);
  return Message(copiedValues(std::move(replacements)));
}

}  // namespace ov
