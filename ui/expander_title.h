#pragma once

#include <gtkmm/bin.h>

namespace ov::ui {

// An expander's title that spans the expander's width (less its arrow), so that what the title
// puts at its end lies at the expander's right edge. GTK 3 gives an expander's title no more than
// its natural width, whatever `label-fill` says: this title's natural width is as wide as any
// expander gets.
class ExpanderTitle : public Gtk::Bin {
 public:
  explicit ExpanderTitle(Gtk::Widget& content);  // a managed widget

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;
  // The same as without a height: the expander asks its title this way.
  void get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const override;
  void get_preferred_height_vfunc(int& minimum, int& natural) const override;
  void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
  void on_size_allocate(Gtk::Allocation& allocation) override;
};

}  // namespace ov::ui
