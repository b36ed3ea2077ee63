#include "app/models/group_member.h"

namespace ov {

GroupMemberModelIdentifier::GroupMemberModelIdentifier(std::string groupId, std::string userId)
    : ModelIdentifier("GroupMemberModelIdentifier",
                      {{"groupId", std::move(groupId)}, {"userId", std::move(userId)}}) {}

const ModelSchema& GroupMember::schema() {
  using enum ModelOperation;
  static const ModelSchema schema = ModelSchema::model(
      "GroupMember", "GroupMembers",
      {AuthRule::owner("sub", {read, delete_}), AuthRule::privateAccess({read}),
       AuthRule::adminGroup({create, read, update, delete_})},
      {ModelIndex::primary({"groupId", "userId"}),
       ModelIndex::secondary("groupMembersByGroupIdAndJoinedAt", {"groupId", "joinedAt"},
                             "listGroupMemberByGroupIdAndJoinedAt"),
       ModelIndex::secondary("groupMembersByGroupId", {"groupId"}, "onlineMembers"),
       ModelIndex::secondary("groupMembersByUserIdAndJoinedAt", {"userId", "joinedAt"},
                             "listGroupMemberByUserIdAndJoinedAt"),
       ModelIndex::secondary("groupMembersByOwner", {"owner"}, "listGroupMemberByOwner")},
      {
          ModelField::required(GROUPID, ModelFieldType::id()),
          ModelField::required(USERID, ModelFieldType::string()),
          ModelField::required(OWNER, ModelFieldType::string()),
          ModelField::required(JOINEDAT, ModelFieldType::dateTime()),
          ModelField::optional(ROLE, ModelFieldType::enumOf(EnumTraits<GroupMemberRole>::schema())),
          ModelField::optional(ISONLINE, ModelFieldType::boolean()),
          ModelField::optional(ISTYPING, ModelFieldType::boolean()),
          ModelField::optional(LASTREADMESSAGEID, ModelFieldType::id()),
          ModelField::optional(LASTREADAT, ModelFieldType::dateTime()),
      });
  return schema;
}

GroupMemberModelIdentifier GroupMember::modelIdentifier() const {
  return GroupMemberModelIdentifier(groupId(), userId());
}

GroupMember GroupMember::copyWith(const Changes& changes) const {
  std::vector<Replacement> replacements;
  replaceIfGiven(replacements, OWNER, changes.owner);
  replaceIfGiven(replacements, JOINEDAT, changes.joinedAt);
  replaceIfGiven(replacements, ROLE, changes.role);
  replaceIfGiven(replacements, ISONLINE, changes.isOnline);
  replaceIfGiven(replacements, ISTYPING, changes.isTyping);
  replaceIfGiven(replacements, LASTREADMESSAGEID, changes.lastReadMessageId);
  replaceIfGiven(replacements, LASTREADAT, changes.lastReadAt);
  return GroupMember(copiedValues(std::move(replacements)));
}

}  // namespace ov
