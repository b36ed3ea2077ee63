#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>

#include "ui/card.h"
#include "ui/icon.h"
#include "ui/wrap_box.h"

namespace ov::ui {

// A card that says something went wrong (or is not ready): an icon, a title, a message and a
// wrapping row of buttons, the first of which retries.
class ErrorCard : public Card {
 public:
  // An empty retry label shows no retry button.
  ErrorCard(const std::string& title, const std::string& message,
            const std::string& retryLabel = "Try again", const std::string& icon = "error_outline");

  sigc::signal<void()>& signal_retry() { return retry_; }
  // Another button after the retry button; a managed widget.
  void addButton(Gtk::Button& button);
  void setMessage(const std::string& message) { message_.set_text(message); }

 private:
  Gtk::Box body_;
  Icon icon_;
  Gtk::Label title_;
  Gtk::Label message_;
  WrapBox buttons_;
  sigc::signal<void()> retry_;
};

}  // namespace ov::ui
