#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/model/aws_date_time.h"

namespace ov {

// The part of a chat user id before the first "@"; none for an id without "@".
std::optional<std::string> emailPrefixOf(std::string_view userId);
// The prefix, or "Unknown" for an id without "@".
std::string emailPrefixOrUnknown(std::string_view userId);

// A message time as the room shows it: "HH:mm" today, "Yesterday HH:mm", the abbreviated weekday
// within the last week, else "MMM d, HH:mm". Local time of `zoneId` (empty: the system's).
std::string formatMessageTime(AwsDateTime::TimePoint at, std::chrono::system_clock::time_point now,
                              std::string_view zoneId = {});

// The line under the list while others type, empty when nobody does.
std::string typingLine(const std::vector<std::string>& names);

// "View 1 reply" / "View 3 replies", or "Hide replies" while the thread is open.
std::string threadBadgeLabel(std::size_t replies, bool expanded);
// "1 reply" / "2 replies", or "Hide".
std::string nestedBadgeLabel(std::int64_t replies, bool expanded);

// "2/5": the position of the current search match.
std::string searchPosition(std::size_t index, std::size_t count);

// A parent's text in a reply preview: at most 50 characters, then "...".
std::string replyPreviewText(std::string_view text);

// The depth a reply to `parentDepth` is sent with (0 for a top-level message).
std::int64_t replyDepth(std::optional<std::int64_t> parentDepth, bool replying);
inline constexpr std::int64_t kMaxReplyDepth = 4;

}  // namespace ov
