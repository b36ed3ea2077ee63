#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/models/chat_group_required_access.h"
#include "app/models/chat_group_type.h"
#include "cloud/model/model_of.h"

namespace ov {

class ChatGroupModelIdentifier : public ModelIdentifier {
 public:
  explicit ChatGroupModelIdentifier(std::string id);
};

// A chat group with its kind, invite code, panel-community gate and wrapped message key.
class ChatGroup : public ModelOf<ChatGroup> {
 public:
  static constexpr QueryField NAME{"name"};
  static constexpr QueryField DESCRIPTION{"description"};
  static constexpr QueryField TYPE{"type"};
  static constexpr QueryField INVITECODE{"inviteCode"};
  static constexpr QueryField CREATEDBY{"createdBy"};
  static constexpr QueryField CREATEDAT{"createdAt"};
  static constexpr QueryField ISDEFAULT{"isDefault"};
  static constexpr QueryField REQUIREDACCESS{"requiredAccess"};
  static constexpr QueryField ISPANELCOMMUNITY{"isPanelCommunity"};
  static constexpr QueryField ENCRYPTEDDEK{"encryptedDEK"};
  static constexpr QueryField KMSKEYID{"kmsKeyId"};
  static constexpr QueryField DEKVERSION{"dekVersion"};
  static constexpr QueryField ENCRYPTIONENABLED{"encryptionEnabled"};
  static constexpr QueryField MEMBERCOUNT{"memberCount"};
  static constexpr QueryField ONLINECOUNT{"onlineCount"};

  // Values of a record the application creates; an omitted id becomes a new UUID.
  struct Fields {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<ChatGroupType> type;
    std::optional<std::string> inviteCode;
    std::optional<std::string> createdBy;
    std::optional<AwsDateTime> createdAt;
    std::optional<bool> isDefault;
    std::optional<ChatGroupRequiredAccess> requiredAccess;
    std::optional<bool> isPanelCommunity;
    std::optional<std::string> encryptedDEK;
    std::optional<std::string> kmsKeyId;
    std::optional<std::int64_t> dekVersion;
    std::optional<bool> encryptionEnabled;
    std::optional<std::int64_t> memberCount;
    std::optional<std::int64_t> onlineCount;
  };

  explicit ChatGroup(const Fields& fields);

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<ChatGroupType> type;
    std::optional<std::string> inviteCode;
    std::optional<std::string> createdBy;
    std::optional<AwsDateTime> createdAt;
    std::optional<bool> isDefault;
    std::optional<ChatGroupRequiredAccess> requiredAccess;
    std::optional<bool> isPanelCommunity;
    std::optional<std::string> encryptedDEK;
    std::optional<std::string> kmsKeyId;
    std::optional<std::int64_t> dekVersion;
    std::optional<bool> encryptionEnabled;
    std::optional<std::int64_t> memberCount;
    std::optional<std::int64_t> onlineCount;
  };

  static const ModelSchema& schema();

  ChatGroupModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  ChatGroup copyWith(const Changes& changes) const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& name() const { return requiredText(NAME); }
  std::optional<std::string> description() const { return optionalText(DESCRIPTION); }
  std::optional<ChatGroupType> type() const { return optionalEnum<ChatGroupType>(TYPE); }
  std::optional<std::string> inviteCode() const { return optionalText(INVITECODE); }
  const std::string& createdBy() const { return requiredText(CREATEDBY); }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<bool> isDefault() const { return optionalBool(ISDEFAULT); }
  std::optional<ChatGroupRequiredAccess> requiredAccess() const {
    return optionalEnum<ChatGroupRequiredAccess>(REQUIREDACCESS);
  }
  std::optional<bool> isPanelCommunity() const { return optionalBool(ISPANELCOMMUNITY); }
  std::optional<std::string> encryptedDEK() const { return optionalText(ENCRYPTEDDEK); }
  std::optional<std::string> kmsKeyId() const { return optionalText(KMSKEYID); }
  std::optional<std::int64_t> dekVersion() const { return optionalInteger(DEKVERSION); }
  std::optional<bool> encryptionEnabled() const { return optionalBool(ENCRYPTIONENABLED); }
  std::optional<std::int64_t> memberCount() const { return optionalInteger(MEMBERCOUNT); }
  std::optional<std::int64_t> onlineCount() const { return optionalInteger(ONLINECOUNT); }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<ChatGroup>;
  using ModelOf::ModelOf;
};

}  // namespace ov
