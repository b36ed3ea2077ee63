#pragma once

#include <gtkmm/button.h>

#include <functional>
#include <string>

namespace ov::ui {

// A square action tile: a teal icon over a centred label, white with a teal border. Without an
// action it is disabled. The caller gives it its side.
class SquareButton : public Gtk::Button {
 public:
  SquareButton(std::string icon, std::string label, std::function<void()> onPressed);

  void setSide(int side);
  const std::string& label() const { return label_; }

 private:
  std::string label_;
  std::function<void()> onPressed_;
};

}  // namespace ov::ui
