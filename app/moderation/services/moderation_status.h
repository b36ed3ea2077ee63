#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ov {

// A user's moderation state in one chat group, most lenient first.
enum class ModerationType { none, warned, muted, suspended, banned };

// What the moderators decided about a user, as it applies to one group.
struct ModerationStatus {
  using Time = std::chrono::system_clock::time_point;

  ModerationType type = ModerationType::none;
  std::optional<std::string> message;  // the moderator's notes, or a default text
  std::optional<Time> expiresAt;       // only for muted

  static ModerationStatus none() { return {}; }

  bool canSend() const { return type == ModerationType::none || type == ModerationType::warned; }
  bool isMuted() const { return type == ModerationType::muted; }
  bool hasWarning() const { return type == ModerationType::warned; }

  // The text shown to the user at `now`.
  std::string displayMessage(Time now) const;

  bool operator==(const ModerationStatus&) const = default;
};

// "1d 1h remaining", "1h 30m remaining", "0m remaining" or "Mute expired".
std::string formatMuteRemaining(ModerationStatus::Time expiry, ModerationStatus::Time now);

}  // namespace ov
