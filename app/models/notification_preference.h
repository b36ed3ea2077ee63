#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/model/model_schema.h"
#include "platform/json/json_text.h"

namespace ov {

// The user's chat notification settings and muted groups. The back end stores it as a model;
// the application exchanges it as this plain record.
class NotificationPreference {
 public:
  static constexpr QueryField USERID{"userId"};
  static constexpr QueryField NEWMESSAGES{"newMessages"};
  static constexpr QueryField MENTIONS{"mentions"};
  static constexpr QueryField PRESENCEONLINE{"presenceOnline"};
  static constexpr QueryField PRESENCEOFFLINE{"presenceOffline"};
  static constexpr QueryField MUTEALL{"muteAll"};
  static constexpr QueryField QUIETHOURSENABLED{"quietHoursEnabled"};
  static constexpr QueryField QUIETHOURSSTART{"quietHoursStart"};
  static constexpr QueryField QUIETHOURSEND{"quietHoursEnd"};
  static constexpr QueryField QUIETHOURSTIMEZONE{"quietHoursTimezone"};
  static constexpr QueryField MUTEDGROUPS{"mutedGroups"};

  static const ModelSchema& schema();

  struct Settings {
    bool newMessages = true;
    bool mentions = true;
    bool presenceOnline = false;
    bool presenceOffline = false;
    bool muteAll = false;
    bool quietHoursEnabled = false;
    std::optional<std::string> quietHoursStart;
    std::optional<std::string> quietHoursEnd;
    std::vector<std::string> mutedGroups;
  };

  // What copyWith replaces; a field left unset keeps its value (so a quiet-hour time cannot be
  // cleared this way).
  struct Changes {
    std::optional<bool> newMessages;
    std::optional<bool> mentions;
    std::optional<bool> presenceOnline;
    std::optional<bool> presenceOffline;
    std::optional<bool> muteAll;
    std::optional<bool> quietHoursEnabled;
    std::optional<std::string> quietHoursStart;
    std::optional<std::string> quietHoursEnd;
    std::optional<std::vector<std::string>> mutedGroups;
  };

  // The defaults of Settings: new messages and mentions on, everything else off.
  explicit NotificationPreference(std::string userId);
  NotificationPreference(std::string userId, Settings settings);

  // Missing or null switches take the defaults of Settings; "quietHoursTimezone" is ignored.
  static NotificationPreference fromJson(const json::Json& json);
  // The ten fields in order; never "quietHoursTimezone".
  json::Json toJson() const;
  NotificationPreference copyWith(const Changes& changes) const;

  const std::string& userId() const { return userId_; }
  bool newMessages() const { return settings_.newMessages; }
  bool mentions() const { return settings_.mentions; }
  bool presenceOnline() const { return settings_.presenceOnline; }
  bool presenceOffline() const { return settings_.presenceOffline; }
  bool muteAll() const { return settings_.muteAll; }
  bool quietHoursEnabled() const { return settings_.quietHoursEnabled; }
  const std::optional<std::string>& quietHoursStart() const { return settings_.quietHoursStart; }
  const std::optional<std::string>& quietHoursEnd() const { return settings_.quietHoursEnd; }
  const std::vector<std::string>& mutedGroups() const { return settings_.mutedGroups; }

 private:
  std::string userId_;
  Settings settings_;
};

}  // namespace ov
