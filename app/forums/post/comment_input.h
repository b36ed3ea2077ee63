#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/spinner.h>
#include <gtkmm/textview.h>

#include <functional>
#include <string>

#include "ui/icon.h"

namespace ov {

// The bar under the thread: "Replying to comment" with its close button, the
// supplement button, the growing text field and the send button. Enter sends;
// Shift+Enter and Alt+Enter break the line.
class CommentInput : public Gtk::Box {
 public:
  struct Actions {
    std::function<void(const std::string& text)> send;
    std::function<void()> insertSupplement;
    std::function<void()> cancelReply;
  };
  explicit CommentInput(Actions actions);

  void show(bool replying, bool submitting);
  std::string text() const;
  void clear();
  // Puts the name at the cursor (at the end before the field had the focus) and
  // the cursor after it, and focuses the field.
  void insertAtCursor(const std::string& name);
  void focusField();

  Gtk::TextView& field() { return field_; }
  Gtk::Button& sendButton() { return send_; }
  Gtk::Button& supplementButton() { return supplement_; }

 private:
  bool onKey(GdkEventKey* event);
  void updateHint();

  Actions actions_;
  bool submitting_ = false;
  bool replying_ = false;
  bool cursorPlaced_ = false;
  Gtk::Box replyLine_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Button closeReply_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 6};
  Gtk::Button supplement_;
  Gtk::Overlay fieldOverlay_;
  Gtk::TextView field_;
  Gtk::Label hint_;
  Gtk::Button send_;
  ui::Icon sendIcon_{"send", 22, ui::palette::kTeal};
  Gtk::Spinner spinner_;
};

}  // namespace ov
