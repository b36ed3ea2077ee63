#include "app/models/chat_group.h"

namespace ov {

ChatGroupModelIdentifier::ChatGroupModelIdentifier(std::string id)
    : ModelIdentifier("ChatGroupModelIdentifier", {{"id", std::move(id)}}) {}

ChatGroup::ChatGroup(const Fields& fields)
    : ModelOf(valuesOf(schema(), {
                                     {kId, toModelValue(fields.id)},
                                     {NAME, toModelValue(fields.name)},
                                     {DESCRIPTION, toModelValue(fields.description)},
                                     {TYPE, toModelValue(fields.type)},
                                     {INVITECODE, toModelValue(fields.inviteCode)},
                                     {CREATEDBY, toModelValue(fields.createdBy)},
                                     {CREATEDAT, toModelValue(fields.createdAt)},
                                     {ISDEFAULT, toModelValue(fields.isDefault)},
                                     {REQUIREDACCESS, toModelValue(fields.requiredAccess)},
                                     {ISPANELCOMMUNITY, toModelValue(fields.isPanelCommunity)},
                                     {ENCRYPTEDDEK, toModelValue(fields.encryptedDEK)},
                                     {KMSKEYID, toModelValue(fields.kmsKeyId)},
                                     {DEKVERSION, toModelValue(fields.dekVersion)},
                                     {ENCRYPTIONENABLED, toModelValue(fields.encryptionEnabled)},
                                     {MEMBERCOUNT, toModelValue(fields.memberCount)},
                                     {ONLINECOUNT, toModelValue(fields.onlineCount)},
                                 })) {}

const ModelSchema& ChatGroup::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "ChatGroup", "ChatGroups",
      {AuthRule::privateAccess({read}),
       AuthRule::owner("cognito:username", {create, update, delete_})},
      {ModelIndex::primary({"id"}),
       ModelIndex::secondary("chatGroupsByTypeAndCreatedAt", {"type", "createdAt"},
                             "listChatGroupByTypeAndCreatedAt"),
       ModelIndex::secondary("chatGroupsByInviteCode", {"inviteCode"}, "byInviteCode"),
       ModelIndex::secondary("chatGroupsByCreatedByAndCreatedAt", {"createdBy", "createdAt"},
                             "listChatGroupByCreatedByAndCreatedAt"),
       ModelIndex::secondary("chatGroupsByRequiredAccess", {"requiredAccess"}, "byRequiredAccess")},
      {
          ModelField::id(),
          ModelField::required(NAME, ModelFieldType::string()),
          ModelField::optional(DESCRIPTION, ModelFieldType::string()),
          ModelField::optional(TYPE, ModelFieldType::enumOf(EnumTraits<ChatGroupType>::schema())),
          ModelField::optional(INVITECODE, ModelFieldType::string()),
          ModelField::required(CREATEDBY, ModelFieldType::string()),
          ModelField::required(CREATEDAT, ModelFieldType::dateTime()),
          ModelField::optional(ISDEFAULT, ModelFieldType::boolean()),
          ModelField::optional(REQUIREDACCESS, ModelFieldType::enumOf(
                                                   EnumTraits<ChatGroupRequiredAccess>::schema())),
          ModelField::optional(ISPANELCOMMUNITY, ModelFieldType::boolean()),
          ModelField::optional(ENCRYPTEDDEK, ModelFieldType::string()),
          ModelField::optional(KMSKEYID, ModelFieldType::string()),
          ModelField::optional(DEKVERSION, ModelFieldType::integer()),
          ModelField::optional(ENCRYPTIONENABLED, ModelFieldType::boolean()),
          ModelField::optional(MEMBERCOUNT, ModelFieldType::integer()),
          ModelField::optional(ONLINECOUNT, ModelFieldType::integer()),
      });
  return schema;
}

ChatGroupModelIdentifier ChatGroup::modelIdentifier() const {
  return ChatGroupModelIdentifier(id());
}

ChatGroup ChatGroup::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, NAME, changes.name);
  replaceIfGiven(replacements, DESCRIPTION, changes.description);
  replaceIfGiven(replacements, TYPE, changes.type);
  replaceIfGiven(replacements, INVITECODE, changes.inviteCode);
  replaceIfGiven(replacements, CREATEDBY, changes.createdBy);
  replaceIfGiven(replacements, CREATEDAT, changes.createdAt);
  replaceIfGiven(replacements, ISDEFAULT, changes.isDefault);
  replaceIfGiven(replacements, REQUIREDACCESS, changes.requiredAccess);
  replaceIfGiven(replacements, ISPANELCOMMUNITY, changes.isPanelCommunity);
  replaceIfGiven(replacements, ENCRYPTEDDEK, changes.encryptedDEK);
  replaceIfGiven(replacements, KMSKEYID, changes.kmsKeyId);
  replaceIfGiven(replacements, DEKVERSION, changes.dekVersion);
  replaceIfGiven(replacements, ENCRYPTIONENABLED, changes.encryptionEnabled);
  replaceIfGiven(replacements, MEMBERCOUNT, changes.memberCount);
  replaceIfGiven(replacements, ONLINECOUNT, changes.onlineCount);
  return ChatGroup(copiedValues(std::move(replacements)));
}

}  // namespace ov
