#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

namespace ov {

class AppLocalizations;

// What an empty conversation shows: a title, a line on citations and three starter questions
// that are sent when pressed.
class ChatEmptyState : public Gtk::Box {
 public:
  ChatEmptyState(const AppLocalizations& texts, std::function<void(const std::string&)> onPick);
};

}  // namespace ov
