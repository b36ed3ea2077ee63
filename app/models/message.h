#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/model/model_of.h"

namespace ov {

class MessageModelIdentifier : public ModelIdentifier {
 public:
  explicit MessageModelIdentifier(std::string id);
};

// One chat message, possibly a threaded reply.
class Message : public ModelOf<Message> {
 public:
  static constexpr QueryField GROUPID{"groupId"};
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField OWNER{"owner"};
  static constexpr QueryField CONTENT{"content"};
  static constexpr QueryField CREATEDAT{"createdAt"};
  static constexpr QueryField PARENTMESSAGEID{"parentMessageId"};
  static constexpr QueryField REPLYCOUNT{"replyCount"};
  static constexpr QueryField DEPTH{"depth"};
  static constexpr QueryField MENTIONEDUSERIDS{"mentionedUserIds"};

  // The values to replace in a copy; the others are kept.
  struct Changes {
    std::optional<std::string> groupId;
    std::optional<std::string> userId;
    std::optional<std::string> owner;
    std::optional<std::string> content;
    std::optional<AwsDateTime> createdAt;
    std::optional<std::string> parentMessageId;
    std::optional<std::int64_t> replyCount;
    std::optional<std::int64_t> depth;
    std::optional<std::vector<std::string>> mentionedUserIds;
  };

  static const ModelSchema& schema();

  MessageModelIdentifier modelIdentifier() const;
  // Raises the null-field error when a kept required value is unset.
  Message copyWith(const Changes& changes) const;

  const std::string& id() const { return requiredText(kId); }
  const std::string& groupId() const { return requiredText(GROUPID); }
  const std::string& userId() const { return requiredText(USERID); }
  const std::string& owner() const { return requiredText(OWNER); }
  const std::string& content() const { return requiredText(CONTENT); }
  const AwsDateTime& createdAt() const { return requiredDateTime(CREATEDAT); }
  std::optional<std::string> parentMessageId() const { return optionalText(PARENTMESSAGEID); }
  std::optional<std::int64_t> replyCount() const { return optionalInteger(REPLYCOUNT); }
  std::optional<std::int64_t> depth() const { return optionalInteger(DEPTH); }
  std::optional<std::vector<std::string>> mentionedUserIds() const {
    return optionalTextList(MENTIONEDUSERIDS);
  }
  std::optional<AwsDateTime> updatedAt() const { return optionalDateTime(kUpdatedAt); }

 private:
  friend ModelOf<Message>;
  using ModelOf::ModelOf;
};

}  // namespace ov
