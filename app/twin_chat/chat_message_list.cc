/*
 * Keeps the bubbles in step with the conversation's messages. update() reuses the built bubbles
 * whose ids still match, and the base list calls makeBubble() for rows it needs, during an update
 * or later.
 */
#include "app/twin_chat/chat_message_list.h"

#include <algorithm>

namespace ov {

// The row builder uses members that are initialised after the base, so it must not run before this
// constructor has finished.
ChatMessageList::ChatMessageList(const AlmanixContext& almanix, const AppLocalizations& texts,
                                 ChatBubble::Actions actions, std::size_t rowsPerFrame,
                                 std::chrono::microseconds frameBudget)
    : ui::HistoryList(rowsPerFrame, frameBudget,
                      [this](std::size_t index) { return makeBubble(index); }),
      almanix_(almanix),
      texts_(texts),
      actions_(std::move(actions)) {
  column().set_margin_start(16);
  column().set_margin_end(16);
  column().set_margin_top(8);
  column().set_margin_bottom(8);
}

ChatBubble* ChatMessageList::bubble(std::size_t index) const {
  return static_cast<ChatBubble*>(row(index));
}

ChatBubble* ChatMessageList::makeBubble(std::size_t index) {
  // The caller's list is only borrowed during update(). Later rows come from unbuilt_, which holds
  // the messages before the first built one, so the same index fits both.
  const ChatMessage& message = updating_ ? (*updating_)[index] : unbuilt_[index];
  auto* made = Gtk::make_managed<ChatBubble>(almanix_, texts_, actions_);
  made->show(message, canContinueNow_);
  made->show_all();
  return made;
}

void ChatMessageList::update(const std::vector<ChatMessage>& messages, bool canContinueNow) {
  canContinueNow_ = canContinueNow;
  updating_ = &messages;
  // Message ids are unique on the screen: built bubbles that still show the messages at their
  // places mean the same conversation.
  const std::size_t first = firstBuilt();
  // With rows 40 to 49 built and one message added to 50, all ten ids match and are kept. If the
  // id at 40 differs, kept is 0 and the list starts over.
  std::size_t kept = 0;
  while (first + kept < count() && first + kept < messages.size() &&
         bubble(first + kept)->messageId() == messages[first + kept].id)
    ++kept;
  if (kept == 0) {
    reset(messages.size());
  } else {
    // Rows past the last match are cut first, so the second resize makes them from the new
    // messages.
    resize(first + kept);
    for (std::size_t i = first; i < first + kept; ++i) {
      if (bubble(i)->show(messages[i], canContinueNow))
        bubble(i)->show_all();
    }
    resize(messages.size());
  }
  updating_ = nullptr;
  // firstBuilt() is read again because the steps above may have moved it.
  const auto unbuilt = messages.begin() + static_cast<std::ptrdiff_t>(firstBuilt());
  if (!std::equal(unbuilt_.begin(), unbuilt_.end(), messages.begin(), unbuilt))
    unbuilt_.assign(messages.begin(), unbuilt);
}

}  // namespace ov
