#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_text.h"

namespace ov {

// Member id (the sign-in subject) -> forum name, as the queue last read them.
using ForumMemberNames = std::map<std::string, std::string>;

// The name to show for a member: the forum name, else the fallback when it is not empty and not
// the member id itself, else "a login with no forum name".
std::string forumWho(const ForumMemberNames& names, const std::optional<std::string>& memberId,
                     const std::optional<std::string>& fallback);

// A time text as "2025-03-07 09:05" in the local time of `zoneId` (empty: the system's zone);
// empty for none, and the text itself when it is not a date and time.
std::string forumShortDate(const std::optional<std::string>& text, std::string_view zoneId = {});

// The label of a report category key; an unknown key shows as itself.
std::string reportCategoryLabel(std::string_view key);

// One entry of the "Restrict author" menu.
struct RestrictionChoice {
  const char* entry;  // the menu's text
  const char* value;
  std::optional<std::chrono::hours> duration;  // none: a ban
  const char* label;                           // the confirmation's title and button
};
std::span<const RestrictionChoice> restrictionChoices();

// A text field of a queue item; none when absent, null or not a text.
std::optional<std::string> itemText(const json::Json& item, std::string_view key);
// Whether the item is a post (`targetType` "POST"); anything else is a comment.
bool isPostItem(const json::Json& item);

struct ReportCardTexts {
  std::string kind;                 // "Post" or "Comment"
  std::string category;             // the category's label
  std::string author;               // "by " + who
  std::string snapshot;             // the reported text
  std::optional<std::string> note;  // "Reporter's note: " + reason
  std::string reported;             // "Reported by " + who + " on " + date
  std::string removeLabel;          // "Remove post" or "Remove comment"
};
ReportCardTexts reportCardTexts(const json::Json& report, const ForumMemberNames& names,
                                std::string_view zoneId = {});

struct RemovedCardTexts {
  std::string kind;
  std::string author;
  std::string content;              // title, an empty line and the content; or the content
  std::optional<std::string> note;  // "Note: " + reason
  std::string removed;              // "Removed by " + who + " on " + date
  std::string restoredText;         // "Post restored" or "Comment restored"
};
RemovedCardTexts removedCardTexts(const json::Json& item, const ForumMemberNames& names,
                                  std::string_view zoneId = {});

struct RestrictionCardTexts {
  std::string title;     // who
  std::string subtitle;  // the state, the note and who set it, one a line
  std::string button;    // "Clear" for an ended mute, else "Lift"
  std::string liftedText;
};
RestrictionCardTexts restrictionCardTexts(const json::Json& restriction,
                                          const ForumMemberNames& names,
                                          std::chrono::system_clock::time_point now,
                                          std::string_view zoneId = {});

// The member ids whose names the queue shows, in order: each report's owner and reporter, each
// removed item's owner and remover, each restriction's member (nulls included).
std::vector<json::Json> queueMemberIds(std::span<const json::Json> reports,
                                       std::span<const json::Json> removed,
                                       std::span<const json::Json> restrictions);

}  // namespace ov
