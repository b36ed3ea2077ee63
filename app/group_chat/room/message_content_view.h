#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/textview.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/almanix/almanix_reference.h"
#include "app/group_chat/room/content_highlights.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "ui/reflowing_text_view.h"

namespace ov {

// The text of one chat message: a plain label until its @names are validated and its supplement
// names found, then, when there is something to highlight, a text view with valid mentions and
// supplements as chips (buttons in child anchors) that open the user's profile or the
// supplement's card. A chip that cannot be drawn shows as plain text, and a message that cannot be
// drawn with chips shows as a plain label: no word of it is ever lost.
class MessageContentView : public Gtk::Box {
 public:
  struct Actions {
    std::function<async::Task<bool>(std::string name)> validateMention;
    std::function<async::Task<AlmanixReferences>(std::string text)> detectReferences;
    std::function<void(const std::string& name)> onMentionTap;
    std::function<void(const AlmanixReference& reference)> onSupplementTap;
    // Draws one highlight; empty: makeContentChip.
    std::function<std::unique_ptr<Gtk::Button>(const Highlight& highlight, bool isMe)> makeChip;
  };

  static constexpr int kMaxWidth = 520;

  MessageContentView(std::string text, bool isMe, Actions actions);

  // Scans again when the text differs; shown plain meanwhile.
  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  Gtk::TextView* richText() const { return rich_; }
  // True once both scans have finished for the current text.
  bool settled() const { return !validating_ && !detecting_; }

 private:
  async::Task<void> scan(unsigned generation, std::string text);
  void showPlain();
  void showHighlighted();
  void drawHighlighted(const std::vector<Highlight>& highlights);
  void lowerOntoBaseline(Gtk::Button& chip, const Glib::RefPtr<Gtk::TextChildAnchor>& anchor);
  void setChipDepth(const Glib::RefPtr<Gtk::TextChildAnchor>& anchor, int depth);
  // The chip of a highlight, or none when it could not be drawn.
  std::unique_ptr<Gtk::Button> chipFor(const Highlight& highlight);
  void fitWidth();
  std::string css() const;

  std::string text_;
  bool isMe_;
  Actions actions_;
  unsigned generation_ = 0;
  bool validating_ = true;
  bool detecting_ = true;
  std::map<std::string, bool> validMentions_;
  std::vector<AlmanixReference> references_;
  Gtk::Label plain_;
  ui::ReflowingTextView* rich_ = nullptr;
  async::TaskScope scope_{"MessageContent"};
};

}  // namespace ov
