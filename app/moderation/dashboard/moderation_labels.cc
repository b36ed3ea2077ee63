/*
 * Turns the action codes, enum values, user ids and times of moderation events into the short
 * texts the dashboard displays. The action table is the shared source: actionDisplayName and
 * isEnforcementAction both look codes up in it, the first after originalAction has taken off a
 * revocation prefix. Absent enum values read as "Unknown", while an action code that the table
 * lacks is displayed without a label of its own.
 */
#include "app/moderation/dashboard/moderation_labels.h"

#include <ctime>

namespace ov {

const std::vector<ModerationAction>& moderationActions() {
  static const std::vector<ModerationAction> actions = {
      {"warn", "Warning", "Warn User", "Warn"},
      {"mute_1h", "Mute (1h)", "Mute 1 Hour", "Mute 1 Hour"},
      {"mute_24h", "Mute (24h)", "Mute 24 Hours", "Mute 24 Hours"},
      {"mute_7d", "Mute (7d)", "Mute 7 Days", "Mute 7 Days"},
      {"suspend", "Suspension", "Suspend Account", "Suspend"},
      {"ban", "Ban", "Permanent Ban", "Ban"},
      {"message_deleted", "Message Deleted", "", "Message Deleted"},
  };
  return actions;
}

std::string categoryLabel(std::optional<ModerationEventCategory> category) {
  if (!category)
    return "Unknown";
  switch (*category) {
    case ModerationEventCategory::self_harm:
      return "Self-harm";
    case ModerationEventCategory::violence:
      return "Violence";
    case ModerationEventCategory::abuse:
      return "Abuse";
    case ModerationEventCategory::spam:
      return "Spam";
    case ModerationEventCategory::misinformation:
      return "Misinfo";
    case ModerationEventCategory::other:
      return "Other";
  }
  // Reached only by a value outside the enumerators above. As the switch has no default, a
  // compiler that checks enum switches can report an enumerator added without a label.
  return "Unknown";
}

std::string severityLabel(std::optional<ModerationEventSeverity> severity) {
  if (!severity)
    return "Unknown";
  switch (*severity) {
    case ModerationEventSeverity::low:
      return "Low";
    case ModerationEventSeverity::medium:
      return "Medium";
    case ModerationEventSeverity::high:
      return "High";
    case ModerationEventSeverity::critical:
      return "Critical";
  }
  return "Unknown";
}

std::string reviewStatusLabel(std::optional<ModerationEventReviewStatus> status) {
  if (!status)
    return "Unknown";
  switch (*status) {
    case ModerationEventReviewStatus::pending:
      return "Pending";
    case ModerationEventReviewStatus::reviewed:
      return "Reviewed";
    case ModerationEventReviewStatus::dismissed:
      return "Dismissed";
    case ModerationEventReviewStatus::action_taken:
      return "Action Taken";
  }
  return "Unknown";
}

std::string originalAction(std::string_view action) {
  constexpr std::string_view kRevoked = "revoked_";
  // substr stops at the end of a short view, so a code shorter than the prefix just fails the
  // comparison. One prefix is removed: "revoked_ban" becomes "ban".
  if (action.substr(0, kRevoked.size()) == kRevoked)
    action.remove_prefix(kRevoked.size());
  return std::string(action);
}

std::string actionDisplayName(std::string_view action) {
  const std::string original = originalAction(action);
  for (const ModerationAction& known : moderationActions())
    if (original == known.value)
      return known.displayName;
  // A code without a table entry still loses its prefix: "revoked_xyz" is displayed as "xyz".
  return original;
}

// Compares the whole code, without originalAction, so "revoked_ban" gives false. "message_deleted"
// is in the table, but its empty dialog label makes it false as well.
bool isEnforcementAction(std::string_view action) {
  for (const ModerationAction& known : moderationActions())
    if (action == known.value)
      return *known.dialogLabel != '\0';
  return false;
}

std::string formatUserId(std::string_view userId) {
  const auto at = userId.find('@');
  if (at == std::string_view::npos || at <= 10)
    return std::string(userId);
  const auto second = userId.find('@', at + 1);
  const std::string_view domain = userId.substr(
      at + 1, second == std::string_view::npos ? std::string_view::npos : second - at - 1);
  return std::string(userId.substr(0, 10)) + "...@" + std::string(domain);
}

std::string formatDateTime(std::chrono::system_clock::time_point time,
                           std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto age = now - time;
  std::string relative;
  // A time later than `now` has a negative age and reads "Just now" too. The counts below are cut,
  // not rounded: 119 minutes give "1h ago" and 47 hours "1d ago".
  if (age < minutes(1))
    relative = "Just now";
  else if (age < hours(1))
    relative = std::to_string(duration_cast<minutes>(age).count()) + "m ago";
  else if (age < days(1))
    relative = std::to_string(duration_cast<hours>(age).count()) + "h ago";
  else
    relative = std::to_string(duration_cast<days>(age).count()) + "d ago";
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t seconds = system_clock::to_time_t(time);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Hours 0 and 12 both read as 12, and 13 reads as 1; AM or PM is chosen from the 24-hour value.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  const std::string minute = (local.tm_min < 10 ? "0" : "") + std::to_string(local.tm_min);
  return relative + " (" + kMonths[local.tm_mon] + " " + std::to_string(local.tm_mday) + ", " +
         std::to_string(local.tm_year + 1900) + " at " + std::to_string(hour12) + ":" + minute +
         " " + (local.tm_hour < 12 ? "AM" : "PM") + ")";
}

}  // namespace ov
