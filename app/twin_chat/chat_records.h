#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// The records of the report chat service. Reading rules shared by every fromJson: a flag is true
// only for the literal true; a number is any JSON number truncated; a text member must be a string
// or absent/null. A member of another JSON kind throws json::TypeError.

// One usage window of the service (the in-depth answers of a month).
struct ChatWindow {
  std::int64_t used = 0;
  std::optional<std::int64_t> limit;
  std::optional<text::Instant> resetsAt;  // as sent, not converted to local time

  // Any value; one that is not an object reads as an empty window.
  static ChatWindow fromJson(const json::Json& value);
  // None without a limit, else limit - used kept within 0 .. limit.
  std::optional<std::int64_t> left() const;

  bool operator==(const ChatWindow&) const = default;
};

struct ConsentPoint {
  std::string heading;
  std::string body;

  bool operator==(const ConsentPoint&) const = default;
};

// The terms of the AI chat that the user must accept.
struct ChatConsent {
  std::string version;
  bool accepted = false;
  std::string title;
  std::string intro;
  std::vector<ConsentPoint> points;
  std::string checkbox;
  std::optional<std::string> policyUrl;
  std::string lang = "en";
  std::optional<std::string> note;

  // None unless the value is an object whose "version" is a text.
  static std::optional<ChatConsent> fromJson(const json::Json& value);
  // "version/lang": a different document starts a fresh consent page.
  std::string identity() const { return version + "/" + lang; }

  bool operator==(const ChatConsent&) const = default;
};

// The answer of GET /status.
struct ChatStatus {
  std::optional<ChatConsent> consent;
  bool practitioner = false;
  std::optional<ChatWindow> deep;

  static ChatStatus fromJson(const json::Json& value);

  bool operator==(const ChatStatus&) const = default;
};

// One saved conversation.
struct ChatSession {
  std::string sessionId;
  std::string title;
  text::Instant updatedAt;
  std::int64_t turns = 0;
  std::optional<std::string> snippet;
  bool pinned = false;

  // `now` stands in for a missing or unreadable "updatedAt".
  static ChatSession fromJson(const json::Json& value, text::Instant now);

  bool operator==(const ChatSession&) const = default;
};

// A source that an answer cites.
struct ChatCitation {
  std::string id;
  std::string panel;
  std::string panelTitle;
  std::optional<std::string> gene;
  std::optional<std::string> rsid;

  static ChatCitation fromJson(const json::Json& value);

  bool operator==(const ChatCitation&) const = default;
};

// A report panel that an answer suggests getting.
struct ChatSuggestion {
  std::string panel;
  std::string title;

  static ChatSuggestion fromJson(const json::Json& value);

  bool operator==(const ChatSuggestion&) const = default;
};

// One stored exchange of a conversation.
struct ChatTurn {
  std::string user;
  std::string assistant;
  std::vector<ChatCitation> citations;
  std::string safety = "ok";
  std::optional<std::string> ts;
  std::optional<std::string> rating;
  std::vector<ChatSuggestion> suggestions;
  bool cutOff = false;
  bool continuation = false;

  static ChatTurn fromJson(const json::Json& value);

  bool operator==(const ChatTurn&) const = default;
};

// A list of suggestions (null reads as empty); every item must be an object.
std::vector<ChatSuggestion> chatSuggestionsFromJson(const json::Json& value);
// A list of citations (null or absent reads as empty); every item must be an object.
std::vector<ChatCitation> chatCitationsFromJson(const json::Json& value);

// One line of a streamed answer: its "type" and the whole decoded line.
struct ChatEvent {
  std::string type;
  json::Json data = json::Json::object();

  // A decoded line; throws json::TypeError when it is not an object.
  static ChatEvent fromJson(json::Json line);

  std::optional<std::string> sessionId() const;
  bool deep() const;
  std::string text() const;
  std::optional<std::string> toolName() const;
  std::optional<std::string> noticeKind() const;
  std::vector<ChatCitation> citations() const;
  std::optional<std::string> turnId() const;
  std::vector<ChatSuggestion> suggestions() const;
  bool cutOff() const;
  bool canContinue() const;
};

}  // namespace ov
