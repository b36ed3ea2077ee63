#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>
#include <gtkmm/togglebutton.h>

#include <functional>
#include <optional>
#include <string>

#include "app/twin_chat/chat_records.h"

namespace ov {

class AppLocalizations;

// The input row of the chat with, above it, the in-depth answer chip while the allowance has a
// limit. The text grows from one to five lines and holds at most 4000 characters; Enter sends
// (Shift+Enter starts a new line).
class ChatComposer : public Gtk::Box {
 public:
  static constexpr int kMaxCharacters = 4000;

  struct Actions {
    std::function<void()> onSend;
    std::function<void(const std::string& text)> onEdited;
    std::function<void(bool on)> onToggleDeep;
  };

  ChatComposer(const AppLocalizations& texts, Actions actions);

  void show(bool busy, const std::optional<ChatWindow>& deep, bool deepOn);
  // Replaces the text (the screen cleared it or put a question back).
  void setText(const std::string& text);
  std::string text() const;
  Gtk::TextView& input() { return input_; }
  Gtk::Button& sendButton() { return send_; }

 private:
  bool onKey(GdkEventKey* event);
  void updateHint();

  const AppLocalizations& texts_;
  Actions actions_;
  bool settingText_ = false;
  bool rendering_ = false;
  std::optional<bool> sendBusy_;
  Gtk::Box deepRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::ToggleButton deepChip_;
  Gtk::Label deepLeft_;
  Gtk::Box inputRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Overlay inputOverlay_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TextView input_;
  Gtk::Label hint_;
  Gtk::Button send_;
};

}  // namespace ov
