#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "app/almanix/almanix_context.h"
#include "app/twin_chat/chat_message.h"
#include "app/twin_chat/citation_markup.h"

namespace ov {

class AlmanixMarkdownBody;
class AppLocalizations;

// One question or answer of the conversation. An answer shows its Markdown with numbered
// citation links, then (once it has arrived) citation chips, "Continue", suggested panels and the
// rating thumbs. The bubble only reads its message; user actions go to the callbacks.
class ChatBubble : public Gtk::Box {
 public:
  struct Actions {
    std::function<void(int messageId, const std::string& rating)> onRate;
    std::function<void(const std::string& panel)> onOpenStore;
    std::function<void()> onContinue;  // empty: continuing is not possible now
    // Opens the sheet of a citation id of this message.
    std::function<void(const ChatMessage& message, const std::string& citationId)> onCitation;
  };

  ChatBubble(const AlmanixContext& almanix, const AppLocalizations& texts, Actions actions);

  // Draws the message; an answer's body is updated in place. False when nothing changed.
  bool show(const ChatMessage& message, bool canContinueNow);
  int messageId() const { return message_.id; }

 private:
  void buildQuestion();
  void buildAnswerParts();
  void clearParts();

  const AlmanixContext& almanix_;
  const AppLocalizations& texts_;
  Actions actions_;
  ChatMessage message_;
  // The answer's Markdown, rewritten piece by piece as the answer streams in.
  CitationMarkupStream markup_;
  bool canContinueNow_ = false;
  bool built_ = false;
  Gtk::Box frame_{Gtk::ORIENTATION_VERTICAL, 8};
  AlmanixMarkdownBody* body_ = nullptr;
  Gtk::Box* thinking_ = nullptr;
  Gtk::Label* thinkingText_ = nullptr;
  Gtk::Box parts_{Gtk::ORIENTATION_VERTICAL, 8};
};

// The label of citation chip `number` (from 1): the number, the panel title and the gene of the
// citation with that id, joined by " · ", leaving out what is absent.
std::string citationChipLabel(const ChatMessage& message, const std::string& id, int number);

}  // namespace ov
