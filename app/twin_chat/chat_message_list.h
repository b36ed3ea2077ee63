#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

#include "app/almanix/almanix_context.h"
#include "app/twin_chat/chat_bubble.h"
#include "app/twin_chat/chat_message.h"
#include "ui/history_list.h"

namespace ov {

class AppLocalizations;

// The conversation's bubbles, newest at the bottom. Only the newest are built when a
// conversation opens, older ones as the user scrolls up to them, so a long conversation opens and
// scrolls without building every answer it holds.
class ChatMessageList : public ui::HistoryList {
 public:
  // An answer takes a few milliseconds to build, and as long again to lay out and paint: a
  // quarter of a 60 Hz frame for building leaves time for the rest.
  static constexpr std::size_t kRowsPerFrame = 12;
  static constexpr std::chrono::microseconds kFrameBudget{4000};

  ChatMessageList(const AlmanixContext& almanix, const AppLocalizations& texts,
                  ChatBubble::Actions actions, std::size_t rowsPerFrame = kRowsPerFrame,
                  std::chrono::microseconds frameBudget = kFrameBudget);

  // Shows these messages: bubbles of messages still listed are updated in place, and a list that
  // no longer begins with the same messages starts again from its newest.
  void update(const std::vector<ChatMessage>& messages, bool canContinueNow);
  // The bubble of the message at `index`; null while it is not built.
  ChatBubble* bubble(std::size_t index) const;

 private:
  ChatBubble* makeBubble(std::size_t index);

  const AlmanixContext& almanix_;
  const AppLocalizations& texts_;
  ChatBubble::Actions actions_;
  bool canContinueNow_ = false;
  // The messages being shown while update() runs; afterwards the bubbles of the messages without
  // one are built from their copies.
  const std::vector<ChatMessage>* updating_ = nullptr;
  std::vector<ChatMessage> unbuilt_;
};

}  // namespace ov
