/*
 * Turns ids, times, counts and message text into the short English strings the room shows, and
 * works out reply depths. The functions keep no state: the current time and the zone are passed
 * in, so the same arguments give the same result for a named zone.
 */
#include "app/group_chat/room/room_format.h"

#include "platform/text/date_format.h"
#include "platform/text/plural.h"

namespace ov {

namespace {

constexpr const char* kLocale = "en";

text::Instant instantOf(std::chrono::system_clock::time_point at) {
  return std::chrono::floor<std::chrono::microseconds>(at);
}

// Used only to compare days for equality; the year keeps equal dates of different years apart.
std::string localDay(text::Instant at, std::string_view zoneId) {
  return text::formatDatePattern(at, "yyyy-MM-dd", kLocale, zoneId);
}

}  // namespace

std::optional<std::string> emailPrefixOf(std::string_view userId) {
  // An id that starts with "@" yields an empty prefix, not nullopt, so emailPrefixOrUnknown()
  // returns "" for it.
  const auto at = userId.find('@');
  if (at == std::string_view::npos)
    return std::nullopt;
  return std::string(userId.substr(0, at));
}

std::string emailPrefixOrUnknown(std::string_view userId) {
  return emailPrefixOf(userId).value_or("Unknown");
}

std::string formatMessageTime(AwsDateTime::TimePoint at, std::chrono::system_clock::time_point now,
                              std::string_view zoneId) {
  const text::Instant t = std::chrono::floor<std::chrono::microseconds>(at);
  const text::Instant today = instantOf(now);
  const std::string hm = text::formatDatePattern(t, "HH:mm", kLocale, zoneId);
  const std::string day = localDay(t, zoneId);
  // Calendar days decide before elapsed time does: at 00:30 a message from 23:50 is 40 minutes old
  // but reads "Yesterday 23:50".
  if (day == localDay(today, zoneId))
    return hm;
  if (day == localDay(today - std::chrono::hours(24), zoneId))
    return "Yesterday " + hm;
  // Counts full 24-hour spans: 6 days and 23 hours give 6 and the weekday form, 7 days give the
  // date.
  const auto wholeDays = std::chrono::floor<std::chrono::days>(today - t).count();
  if (wholeDays > 6)
    return text::formatDatePattern(t, "MMM d, HH:mm", kLocale, zoneId);
  return text::formatDatePattern(t, "E", kLocale, zoneId) + " " + hm;
}

std::string typingLine(const std::vector<std::string>& names) {
  switch (names.size()) {
    case 0:
      return {};
    case 1:
      return names[0] + " is typing...";
    case 2:
      return names[0] + " and " + names[1] + " are typing...";
    default:
      return std::to_string(names.size()) + " people are typing...";
  }
}

std::string threadBadgeLabel(std::size_t replies, bool expanded) {
  if (expanded)
    return "Hide replies";
  return "View " + text::englishCount(static_cast<std::int64_t>(replies), "reply", "replies");
}

std::string nestedBadgeLabel(std::int64_t replies, bool expanded) {
  if (expanded)
    return "Hide";
  return text::englishCount(replies, "reply", "replies");
}

std::string searchPosition(std::size_t index, std::size_t count) {
  // `index` counts from zero, so index 1 of 5 reads "2/5".
  return std::to_string(index + 1) + "/" + std::to_string(count);
}

std::string replyPreviewText(std::string_view text) {
  // Characters, not bytes: count UTF-8 lead bytes.
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
      continue;
    // Reached only at the first byte of character 51, so the cut never splits a character and a
    // text of exactly 50 gets no dots. With 49 "a", one "é" and a "b", the cut falls at byte 51.
    if (chars == 50)
      return std::string(text.substr(0, i)) + "...";
    ++chars;
  }
  return std::string(text);
}

std::int64_t replyDepth(std::optional<std::int64_t> parentDepth, bool replying) {
  // A parent without a depth counts as 0, so its reply gets 1; a parent at 3 gives 4.
  // kMaxReplyDepth is not applied here.
  return replying ? parentDepth.value_or(0) + 1 : 0;
}

}  // namespace ov
