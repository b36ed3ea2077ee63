#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <array>
#include <functional>
#include <string>

#include "ui/palette.h"

namespace ov {

// The promotional card of the home screen: kicker, headline, body and one white button on a
// teal gradient.
class HomeBannerCard : public Gtk::Box {
 public:
  struct Texts {
    std::string kicker;
    std::string headline;
    std::string body;
    std::string button;
    bool operator==(const Texts&) const = default;
  };

  HomeBannerCard(const Texts& texts, std::function<void()> onPressed);

  // The background's gradient, from the top left to the bottom right.
  static std::array<ui::Rgba, 2> gradient();

  Gtk::Button& button() { return button_; }
  std::string headline() const { return headline_.get_text(); }

 private:
  Gtk::Label kicker_;
  Gtk::Label headline_;
  Gtk::Label body_;
  Gtk::Button button_;
};

}  // namespace ov
