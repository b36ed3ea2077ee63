/*
 * Reads the chat service's JSON into plain records. Most fields are lenient and take a default
 * when their getter finds no value, while a record or list of the wrong shape throws
 * json::TypeError. The small helpers at the top hold these rules and the fromJson functions
 * combine them. ChatEvent differs by keeping its JSON and reading fields only when asked.
 */
#include "app/twin_chat/chat_records.h"

#include <algorithm>

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"

namespace ov {

namespace {

using json::Json;

// Only a JSON true counts: a missing key, the number 1 and the string "true" all give false.
bool flag(const Json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::string textOr(const Json& object, const char* key, std::string fallback) {
  return json::optString(object, key).value_or(std::move(fallback));
}

std::int64_t numberOr(const Json& object, const char* key, std::int64_t fallback) {
  return json::optInt(object, key).value_or(fallback);
}

// A date that cannot be parsed is treated like an absent one, so it does not reject the record
// around it.
std::optional<text::Instant> dateTime(const Json& object, const char* key) {
  std::optional<std::string> raw = json::optString(object, key);
  if (!raw)
    return std::nullopt;
  std::optional<text::DateTime> parsed = text::parseIsoDateTime(*raw);
  if (!parsed)
    return std::nullopt;
  return parsed->instant;
}

const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object())
    throw json::TypeError(std::string(what) + " is not an object");
  return value;
}

// Null gives an empty list and any other non-list throws. One item that is not an object, or that
// its reader rejects, fails the whole list.
template <class T>
std::vector<T> listOf(const Json& value, const char* what, T (*read)(const Json&)) {
  std::vector<T> items;
  if (value.is_null())
    return items;
  if (!value.is_array())
    throw json::TypeError(std::string(what) + " is not a list");
  for (const Json& item : value)
    items.push_back(read(requireObject(item, what)));
  return items;
}

// Lets callers treat an absent key and an explicit null alike. The result refers into the object
// or to a shared static null, so the object must outlive it.
const Json& member(const Json& object, const char* key) {
  static const Json null;
  auto found = object.find(key);
  return found == object.end() ? null : *found;
}

}  // namespace

// A value that is not an object gives a default window instead of throwing, unlike most readers
// here.
ChatWindow ChatWindow::fromJson(const Json& value) {
  ChatWindow window;
  if (!value.is_object())
    return window;
  window.used = numberOr(value, "used", 0);
  window.limit = json::optInt(value, "limit");
  window.resetsAt = dateTime(value, "resetsAt");
  return window;
}

// No value means there is no limit, which differs from 0 left. With a limit of 10, used 3 gives 7,
// used 12 gives 0 and used -2 gives the full 10.
std::optional<std::int64_t> ChatWindow::left() const {
  if (!limit)
    return std::nullopt;
  // In these steps limit - used cannot overflow, whatever numbers the server sends.
  if (*limit <= 0 || used >= *limit)
    return 0;
  if (used <= 0)
    return *limit;
  return *limit - used;
}

// Without a string version there is no consent at all, and the result is nullopt. The other fields
// have fallbacks.
std::optional<ChatConsent> ChatConsent::fromJson(const Json& value) {
  if (!value.is_object())
    return std::nullopt;
  auto version = value.find("version");
  if (version == value.end() || !version->is_string())
    return std::nullopt;
  ChatConsent consent;
  consent.version = version->get<std::string>();
  consent.accepted = flag(value, "accepted");
  consent.title = textOr(value, "title", "");
  consent.intro = textOr(value, "intro", "");
  const Json& points = member(value, "points");
  // The list itself must be a list, null or absent, but entries that are not objects are skipped
  // below. This is softer than listOf(), which would throw for them.
  if (!points.is_null() && !points.is_array())
    throw json::TypeError("points is not a list");
  if (points.is_array()) {
    for (const Json& point : points) {
      if (!point.is_object())
        continue;
      consent.points.push_back({textOr(point, "heading", ""), textOr(point, "body", "")});
    }
  }
  consent.checkbox = textOr(value, "checkbox", "");
  consent.policyUrl = json::optString(value, "policyUrl");
  consent.lang = textOr(value, "lang", "en");
  consent.note = json::optString(value, "note");
  return consent;
}

ChatStatus ChatStatus::fromJson(const Json& value) {
  requireObject(value, "status");
  ChatStatus status;
  status.consent = ChatConsent::fromJson(member(value, "consent"));
  status.practitioner = flag(value, "practitioner");
  // Usage and its deep part are both optional, and if either is not an object the status keeps its
  // default for deep.
  const Json& usage = member(value, "usage");
  if (usage.is_object()) {
    const Json& deep = member(usage, "deep");
    if (deep.is_object())
      status.deep = ChatWindow::fromJson(deep);
  }
  return status;
}

ChatSession ChatSession::fromJson(const Json& value, text::Instant now) {
  requireObject(value, "session");
  ChatSession session;
  session.sessionId = json::getString(value, "sessionId");
  session.title = textOr(value, "title", "");
  // A session with a missing or unreadable date takes the time the caller passed in, so it counts
  // as just updated.
  session.updatedAt = dateTime(value, "updatedAt").value_or(now);
  session.turns = numberOr(value, "turns", 0);
  session.snippet = json::optString(value, "snippet");
  session.pinned = flag(value, "pinned");
  return session;
}

ChatCitation ChatCitation::fromJson(const Json& value) {
  requireObject(value, "citation");
  // The values follow the order of the struct's members. Panel and panelTitle are both strings, so
  // swapping them would still compile.
  return {json::getString(value, "id"), textOr(value, "panel", ""), textOr(value, "panelTitle", ""),
          json::optString(value, "gene"), json::optString(value, "rsid")};
}

ChatSuggestion ChatSuggestion::fromJson(const Json& value) {
  requireObject(value, "suggestion");
  return {textOr(value, "panel", ""), textOr(value, "title", "")};
}

std::vector<ChatSuggestion> chatSuggestionsFromJson(const Json& value) {
  return listOf<ChatSuggestion>(value, "suggestions", &ChatSuggestion::fromJson);
}

std::vector<ChatCitation> chatCitationsFromJson(const Json& value) {
  return listOf<ChatCitation>(value, "citations", &ChatCitation::fromJson);
}

// Citations and suggestions go through listOf(), so one malformed entry rejects the whole turn. An
// absent safety value reads as "ok".
ChatTurn ChatTurn::fromJson(const Json& value) {
  requireObject(value, "turn");
  ChatTurn turn;
  turn.user = textOr(value, "user", "");
  turn.assistant = textOr(value, "assistant", "");
  turn.citations = chatCitationsFromJson(member(value, "citations"));
  turn.safety = textOr(value, "safety", "ok");
  turn.ts = json::optString(value, "ts");
  turn.rating = json::optString(value, "rating");
  turn.suggestions = chatSuggestionsFromJson(member(value, "suggestions"));
  turn.cutOff = flag(value, "cutOff");
  turn.continuation = flag(value, "continuation");
  return turn;
}

// The type is read before the line is moved into data, since the moved-from JSON no longer holds
// it. Checking for an object here lets the accessors below look up keys without checking again.
ChatEvent ChatEvent::fromJson(Json line) {
  requireObject(line, "event");
  ChatEvent event;
  event.type = textOr(line, "type", "");
  event.data = std::move(line);
  return event;
}

std::optional<std::string> ChatEvent::sessionId() const {
  return json::optString(data, "sessionId");
}
bool ChatEvent::deep() const {
  return flag(data, "deep");
}
std::string ChatEvent::text() const {
  return textOr(data, "text", "");
}
std::optional<std::string> ChatEvent::toolName() const {
  return json::optString(data, "name");
}
std::optional<std::string> ChatEvent::noticeKind() const {
  return json::optString(data, "kind");
}
// The list is parsed anew on each call, and a malformed one throws here, not in fromJson(). The
// same holds for suggestions().
std::vector<ChatCitation> ChatEvent::citations() const {
  return chatCitationsFromJson(member(data, "citations"));
}
std::optional<std::string> ChatEvent::turnId() const {
  return json::optString(data, "turnId");
}
std::vector<ChatSuggestion> ChatEvent::suggestions() const {
  return chatSuggestionsFromJson(member(data, "suggestions"));
}
bool ChatEvent::cutOff() const {
  return flag(data, "cutOff");
}
// Like the other flags, this is false when the event does not carry the key, so it can be asked of
// an event of any type.
bool ChatEvent::canContinue() const {
  return flag(data, "canContinue");
}

}  // namespace ov
