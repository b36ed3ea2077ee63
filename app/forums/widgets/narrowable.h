#pragma once

#include <gtkmm/bin.h>

namespace ov {

// Lets its child be made narrower than the child asks for, and gives it the height it needs at
// that width. A wrapped text view asks for the width it was last laid out at, so a post read in
// a wide window would otherwise keep the window from being made narrow again.
class Narrowable : public Gtk::Bin {
 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
};

}  // namespace ov
