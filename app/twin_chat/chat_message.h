#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/twin_chat/chat_records.h"

namespace ov {

// One entry of the conversation on screen: the user's question or the assistant's answer.
struct ChatMessage {
  int id = 0;  // unique on the screen; actions name messages by it
  bool isUser = false;
  std::string text;  // the question, or the answer's Markdown with citation markers
  std::vector<ChatCitation> citations;
  std::optional<std::string> turnId;
  std::optional<std::string> rating;  // "up", "down" or none
  std::vector<ChatSuggestion> suggestions;
  std::optional<std::string> notice;  // safety notice kind
  std::optional<std::string> status;  // which report tool the assistant is using
  bool streaming = false;
  bool error = false;
  bool canContinue = false;

  bool operator==(const ChatMessage&) const = default;
};

}  // namespace ov
