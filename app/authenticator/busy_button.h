#pragma once

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <gtkmm/stack.h>

#include <string>

namespace ov {

// The forms' main button: filled, 48 pixels high, a white progress ring instead of its label
// while a request runs.
class BusyButton : public Gtk::Button {
 public:
  BusyButton();
  void setLabel(const std::string& text);
  std::string labelText() const { return label_.get_text(); }
  void setBusy(bool busy);
  bool busy() const { return busy_; }

 private:
  Gtk::Stack face_;
  Gtk::Label label_;
  Gtk::Spinner spinner_;
  bool busy_ = false;
};

}  // namespace ov
