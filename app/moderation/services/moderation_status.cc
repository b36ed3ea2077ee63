/*
 * Words a moderation state for the user, with the time left of a mute measured against a `now`
 * that the caller passes in.
 */
#include "app/moderation/services/moderation_status.h"

namespace ov {

std::string formatMuteRemaining(ModerationStatus::Time expiry, ModerationStatus::Time now) {
  const auto remaining = expiry - now;
  // Exactly zero is not yet expired here and reads "0m remaining".
  if (remaining < ModerationStatus::Time::duration::zero())
    return "Mute expired";
  // Each count is the whole span in that unit, cut down, so the larger unit is subtracted below:
  // 90 minutes are 1 hour and 90 - 60 = 30 minutes. From one day on, minutes are dropped.
  const auto days = std::chrono::duration_cast<std::chrono::days>(remaining).count();
  const auto hours = std::chrono::duration_cast<std::chrono::hours>(remaining).count();
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(remaining).count();
  if (days >= 1)
    return std::to_string(days) + "d " + std::to_string(hours - days * 24) + "h remaining";
  if (hours >= 1)
    return std::to_string(hours) + "h " + std::to_string(minutes - hours * 60) + "m remaining";
  return std::to_string(minutes) + "m remaining";
}

// A warning without a message falls back to a fixed text; the other restrictions then end with an
// empty line. A mute without an expiry omits the remaining time.
std::string ModerationStatus::displayMessage(Time now) const {
  const std::string notes = message.value_or("");
  switch (type) {
    case ModerationType::none:
      return "";
    case ModerationType::warned:
      return message.value_or("You have received a warning from moderators.");
    case ModerationType::muted:
      return "You are muted. " + (expiresAt ? formatMuteRemaining(*expiresAt, now) : "") + "\n" +
             notes;
    case ModerationType::suspended:
      return "Your account has been suspended.\n" + notes;
    case ModerationType::banned:
      return "Your account has been permanently banned.\n" + notes;
  }
  return "";
}

}  // namespace ov
