#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "ui/card.h"
#include "ui/loading_picture.h"

namespace ov {

// The card of the imputation and data-download screens: a headline, an explanation, a line in
// red, the loading picture while something runs, and one full-width button.
class RequestCard : public ui::Card {
 public:
  struct Content {
    std::string headline;
    std::string body;
    std::optional<std::string> alert;
    bool progress = false;
    std::optional<std::string> buttonLabel;
  };

  explicit RequestCard(std::function<void()> onButton);

  void show(const Content& content);
  Gtk::Button& button() { return button_; }
  // Sizes the loading picture for the window width.
  void setWindowWidth(int width);

 private:
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  Gtk::Label headline_;
  Gtk::Label body_;
  Gtk::Label alert_;
  ui::LoadingIndicator* progress_;
  Gtk::Button button_;
};

}  // namespace ov
