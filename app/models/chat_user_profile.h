#pragma once

#include <optional>
#include <string>

#include "cloud/model/model_schema.h"
#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// The public identity of a user in chats and forums. The back end stores it as a model; the
// application exchanges it as this plain record, with the run time's ISO-8601 date-times.
class ChatUserProfile {
 public:
  static constexpr QueryField OWNER{"owner"};
  static constexpr QueryField USERNAME{"username"};
  static constexpr QueryField DISPLAYNAME{"displayName"};
  static constexpr QueryField AVATARS3KEY{"avatarS3Key"};
  static constexpr QueryField BIO{"bio"};
  static constexpr QueryField GENDER{"gender"};
  static constexpr QueryField EMAILPREFIX{"emailPrefix"};
  static constexpr QueryField AGEDECLARATIONDATE{"ageDeclarationDate"};

  static const ModelSchema& schema();

  // The user's own profile, all eleven fields. Missing or non-text "id", "owner", "createdAt" or
  // "updatedAt" is a json::TypeError; a date-time that is not ISO-8601 a DateTimeFormatError.
  static ChatUserProfile fromJson(const json::Json& json);
  // One entry of a public-profiles answer: the public fields only; owner is empty, there is no
  // age declaration and both time stamps are the local time of reading.
  static ChatUserProfile fromPublicJson(const json::Json& json);

  json::Json toJson() const;

  const std::string& id() const { return id_; }
  const std::string& owner() const { return owner_; }
  const std::optional<std::string>& username() const { return username_; }
  const std::optional<std::string>& displayName() const { return displayName_; }
  const std::optional<std::string>& avatarS3Key() const { return avatarS3Key_; }
  const std::optional<std::string>& bio() const { return bio_; }
  const std::optional<std::string>& gender() const { return gender_; }
  const std::optional<std::string>& emailPrefix() const { return emailPrefix_; }
  const std::optional<text::DateTime>& ageDeclarationDate() const { return ageDeclarationDate_; }
  const text::DateTime& createdAt() const { return createdAt_; }
  const text::DateTime& updatedAt() const { return updatedAt_; }

 private:
  ChatUserProfile() = default;
  static ChatUserProfile withPublicFields(const json::Json& json);

  std::string id_;
  std::string owner_;
  std::optional<std::string> username_;
  std::optional<std::string> displayName_;
  std::optional<std::string> avatarS3Key_;
  std::optional<std::string> bio_;
  std::optional<std::string> gender_;
  std::optional<std::string> emailPrefix_;
  std::optional<text::DateTime> ageDeclarationDate_;
  text::DateTime createdAt_;
  text::DateTime updatedAt_;
};

}  // namespace ov
