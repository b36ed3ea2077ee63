/*
 * Rewrites the UTC times in a server message as local ones and copies everything between them
 * unchanged.
 */
#include "app/forums/services/localize_forum_times.h"

#include "platform/text/date_format.h"
#include "platform/text/iso_date_time.h"
#include "platform/text/regex.h"

namespace ov {

std::string localizeForumTimes(std::string_view text, std::string_view locale,
                               std::string_view zoneId) {
  static const text::Regex serverTime(R"((\d{4}-\d{2}-\d{2}) (\d{2}:\d{2}) UTC)");
  std::string result;
  // The offset up to which the text has been written out. In "Wait until 2026-11-03 14:05 UTC."
  // the match spans 11 to 31, so the first 11 bytes are copied, then the local time, and finally
  // the dot.
  std::size_t copied = 0;
  for (const text::RegexMatch& match : serverTime.findAll(text)) {
    const text::Span span = match.span();
    result.append(text.substr(copied, span.begin - copied));
    const std::string instant =
        std::string(match.in(text, 1)) + "T" + std::string(match.in(text, 2)) + ":00Z";
    std::optional<text::DateTime> parsed = text::parseIsoDateTime(instant);
    // Digits that fit the pattern but do not parse as a time stay as they were.
    if (parsed)
      result += text::formatDatePattern(parsed->instant, "MMM d, h:mm a", locale, zoneId);
    else
      result.append(text.substr(span.begin, span.end - span.begin));
    copied = span.end;
  }
  result.append(text.substr(copied));
  return result;
}

}  // namespace ov
