/*
 * Turns the JSON items of the moderation queue into the texts its cards show. The card builders
 * read fields through itemText, which gives none for an absent or mistyped field, so a malformed
 * item still yields a card with gaps or default wording. People pass through forumWho and times
 * through forumShortDate. The names come from the caller: queueMemberIds collects the ids to look
 * up, and the resulting map is then handed to the card builders.
 */
#include "app/forums/moderation/forum_queue_texts.h"

#include <array>

#include "platform/text/date_format.h"
#include "platform/text/iso_date_time.h"

namespace ov {

namespace {

// The table has static storage because restrictionChoices hands out a view of it rather than a
// copy. The second duration is 24 * 7 = 168 hours.
constexpr std::array<RestrictionChoice, 3> kChoices = {{
    {"Mute for 24 hours", "24h", std::chrono::hours(24), "Mute for 24 hours"},
    {"Mute for 7 days", "7d", std::chrono::hours(24 * 7), "Mute for 7 days"},
    {"Ban from the forum", "ban", std::nullopt, "Ban"},
}};

// True only for a text that is present, so callers may dereference it right after.
bool notEmpty(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace

std::string forumWho(const ForumMemberNames& names, const std::optional<std::string>& memberId,
                     const std::optional<std::string>& fallback) {
  if (memberId) {
    if (auto it = names.find(*memberId); it != names.end())
      return it->second;
  }
  // An id without a name must not reach the screen through the fallback. With member id "u1"
  // unknown, the fallback "u1" gives the general wording, while "Ann" gives "Ann". Without a
  // member id a non-empty fallback differs from it and is shown.
  if (notEmpty(fallback) && fallback != memberId)
    return *fallback;
  return "a login with no forum name";
}

std::string forumShortDate(const std::optional<std::string>& text, std::string_view zoneId) {
  if (!text)
    return {};
  const std::optional<text::DateTime> parsed = text::parseIsoDateTime(*text, zoneId);
  // An unreadable time is shown as it came, so the moderator still sees what the item holds.
  if (!parsed)
    return *text;
  return text::formatDatePattern(parsed->instant, "yyyy-MM-dd HH:mm", "en", zoneId);
}

std::string reportCategoryLabel(std::string_view key) {
  if (key == "spam")
    return "Spam";
  if (key == "harassment")
    return "Harassment";
  if (key == "misinformation")
    return "Health misinformation";
  if (key == "self_harm")
    return "Self-harm";
  if (key == "personal_info")
    return "Personal information";
  if (key == "other")
    return "Other";
  return std::string(key);
}

std::span<const RestrictionChoice> restrictionChoices() {
  return kChoices;
}

std::optional<std::string> itemText(const json::Json& item, std::string_view key) {
  // Checked before the lookup, so an item that is an array, a text or null counts as having no
  // fields.
  if (!item.is_object())
    return std::nullopt;
  auto it = item.find(key);
  if (it == item.end() || !it->is_string())
    return std::nullopt;
  return it->get<std::string>();
}

bool isPostItem(const json::Json& item) {
  // An absent type compares unequal to "POST", so such an item is treated as a comment. The
  // comparison is case-sensitive.
  return itemText(item, "targetType") == "POST";
}

ReportCardTexts reportCardTexts(const json::Json& report, const ForumMemberNames& names,
                                std::string_view zoneId) {
  const bool post = isPostItem(report);
  ReportCardTexts texts;
  texts.kind = post ? "Post" : "Comment";
  // A report without a category passes an empty key, which comes back unchanged as an empty label.
  texts.category = reportCategoryLabel(itemText(report, "category").value_or(""));
  texts.author =
      "by " + forumWho(names, itemText(report, "targetOwner"), itemText(report, "targetAuthorId"));
  texts.snapshot = itemText(report, "contentSnapshot").value_or("");
  // The note stays unset for a missing or an empty reason, so the card can tell that there is
  // none.
  if (auto reason = itemText(report, "reason"); notEmpty(reason))
    texts.note = "Reporter's note: " + *reason;
  texts.reported =
      "Reported by " +
      forumWho(names, itemText(report, "reporterSub"), itemText(report, "reportedBy")) + " on " +
      forumShortDate(itemText(report, "createdAt"), zoneId);
  texts.removeLabel = post ? "Remove post" : "Remove comment";
  return texts;
}

RemovedCardTexts removedCardTexts(const json::Json& item, const ForumMemberNames& names,
                                  std::string_view zoneId) {
  const bool post = isPostItem(item);
  RemovedCardTexts texts;
  texts.kind = post ? "Post" : "Comment";
  texts.author = "by " + forumWho(names, itemText(item, "targetOwner"), itemText(item, "authorId"));
  const std::string content = itemText(item, "content").value_or("");
  // The presence of a title decides the layout, not the item's type: title "A" and content "B"
  // give "A", an empty line and "B".
  if (auto title = itemText(item, "title"))
    texts.content = *title + "\n\n" + content;
  else
    texts.content = content;
  if (auto reason = itemText(item, "reason"); notEmpty(reason))
    texts.note = "Note: " + *reason;
  texts.removed = "Removed by " +
                  forumWho(names, itemText(item, "hiddenBySub"), itemText(item, "hiddenBy")) +
                  " on " + forumShortDate(itemText(item, "createdAt"), zoneId);
  texts.restoredText = post ? "Post restored" : "Comment restored";
  return texts;
}

RestrictionCardTexts restrictionCardTexts(const json::Json& restriction,
                                          const ForumMemberNames& names,
                                          std::chrono::system_clock::time_point now,
                                          std::string_view zoneId) {
  const std::optional<std::string> until = itemText(restriction, "until");
  // Stays false for a ban and for an end time that can't be parsed. Such a time therefore reads
  // "Muted until" followed by the raw text, with the button "Lift".
  bool ended = false;
  if (until) {
    if (auto parsed = text::parseIsoDateTime(*until, zoneId))
      ended = parsed->instant < std::chrono::time_point_cast<std::chrono::microseconds>(now);
  }
  RestrictionCardTexts texts;
  texts.title = forumWho(names, itemText(restriction, "id"), itemText(restriction, "authorId"));
  // The lack of an end text is what marks a ban, in line with the choice above that has no
  // duration.
  if (!until)
    texts.subtitle = "Banned, no end date";
  else if (ended)
    texts.subtitle = "Mute ended " + forumShortDate(until, zoneId);
  else
    texts.subtitle = "Muted until " + forumShortDate(until, zoneId);
  if (auto reason = itemText(restriction, "reason"); notEmpty(reason))
    texts.subtitle += "\nNote: " + *reason;
  // Unlike the other people on the cards, the creator is shown as stored, without a lookup in the
  // names.
  texts.subtitle += "\nSet by " + itemText(restriction, "createdBy").value_or("") + " on " +
                    forumShortDate(itemText(restriction, "createdAt"), zoneId);
  texts.button = ended ? "Clear" : "Lift";
  texts.liftedText = ended ? "Cleared" : "Restriction lifted";
  return texts;
}

// The keys read here are the ones the card builders pass to forumWho as member ids. A card that
// shows a further member needs its key added here too, or the name won't be asked for. Duplicates
// are kept: 2 reports, 1 removed item and 3 restrictions give 4 + 2 + 3 = 9 values.
std::vector<json::Json> queueMemberIds(std::span<const json::Json> reports,
                                       std::span<const json::Json> removed,
                                       std::span<const json::Json> restrictions) {
  // The values as the items hold them: the service skips what is no member id.
  const auto value = [](const json::Json& item, const char* key) -> json::Json {
    if (!item.is_object())
      return nullptr;
    auto it = item.find(key);
    return it == item.end() ? json::Json(nullptr) : *it;
  };
  std::vector<json::Json> ids;
  for (const json::Json& report : reports) {
    ids.push_back(value(report, "targetOwner"));
    ids.push_back(value(report, "reporterSub"));
  }
  for (const json::Json& item : removed) {
    ids.push_back(value(item, "targetOwner"));
    ids.push_back(value(item, "hiddenBySub"));
  }
  for (const json::Json& restriction : restrictions)
    ids.push_back(value(restriction, "id"));
  return ids;
}

}  // namespace ov
