#pragma once

#include <gtkmm/bin.h>

namespace ov::ui {

// A column of one fixed width: it asks for exactly that width whatever its child would like (a
// long text does not widen it) and gives its child that width, so the columns of rows built
// alike line up.
class FixedWidth : public Gtk::Bin {
 public:
  explicit FixedWidth(int width);

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;

 private:
  // The child's width: the column's, or the child's own minimum where that is wider.
  int childWidth() const;

  int width_;
};

}  // namespace ov::ui
