#pragma once

#include <gtkmm/bin.h>

#include "ui/child_width.h"

namespace ov::ui {

// Gives its child a share of the width it gets, at most `maxWidth` (0: no limit), centred. It
// asks for no more than the child's own minimum, so the window can always be made as narrow as
// the child allows.
class BoundedWidth : public Gtk::Bin, public ChildWidth {
 public:
  explicit BoundedWidth(double fraction = 1.0, int maxWidth = 0);

  void setFraction(double fraction);
  // The child's width for an offered width.
  int childWidthFor(int offered) const override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  double fraction_;
  int maxWidth_;
};

}  // namespace ov::ui
