#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/group_member_role.h"
#include "cloud/model/model_of.h"

namespace ov {

class GroupMemberModelIdentifier : public ModelIdentifier {
 public:
  GroupMemberModelIdentifier(std::string groupId, std::string userId);
};

// One user's membership of one chat group, with presence and read marks.
class GroupMember : public ModelOf<GroupMember> {
 public:
  static constexpr QueryField GROUPID{"groupId"};
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField OWNER{"owner"};
  static constexpr QueryField JOINEDAT{"joinedAt"};
  static constexpr QueryField ROLE{"role"};
  static constexpr QueryField ISONLINE{"isOnline"};
  static constexpr QueryField ISTYPING{"isTyping"};
  static constexpr QueryField LASTREADMESSAGEID{"lastReadMessageId"};
  static constexpr QueryField LASTREADAT{"lastReadAt"};

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> owner;
    std::optional<AwsDateTime> joinedAt;
    std::optional<GroupMemberRole> role;
    std::optional<bool> isOnline;
    std::optional<bool> isTyping;
    std::optional<std::string> lastReadMessageId;
    std::optional<AwsDateTime> lastReadAt;
  };

  static const ModelSchema& schema();

  GroupMemberModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  GroupMember copyWith(const Changes& changes) const;

  const std::string& groupId() const { return requiredText(GROUPID); }
  const std::string& userId() const { return requiredText(USERID); }
  const std::string& owner() const { return requiredText(OWNER); }
  const AwsDateTime& joinedAt() const { return requiredDateTime(JOINEDAT); }
  std::optional<GroupMemberRole> role() const { return optionalEnum<GroupMemberRole>(ROLE); }
  std::optional<bool> isOnline() const { return optionalBool(ISONLINE); }
  std::optional<bool> isTyping() const { return optionalBool(ISTYPING); }
  std::optional<std::string> lastReadMessageId() const { return optionalText(LASTREADMESSAGEID); }
  std::optional<AwsDateTime> lastReadAt() const { return optionalDateTime(LASTREADAT); }
  std::optional<AwsDateTime> createdAt() const { return optionalDateTime(kCreatedAt); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<GroupMember>;
  using ModelOf::ModelOf;
};

}  // namespace ov
