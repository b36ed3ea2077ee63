#pragma once

#include <gtkmm/box.h>

namespace ov {

// The sign-in screen's rule: 90 % of the window's width, never more than 400 pixels.
int formWidthFor(int windowWidth);

// A column at most `width` pixels wide whatever its content asks for (narrower only when the
// window leaves less); wrapping texts inside it wrap at that width.
class FormWidthBox : public Gtk::Box {
 public:
  FormWidthBox();
  void setWidth(int width);
  int width() const { return width_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int width_ = 400;
};

}  // namespace ov
