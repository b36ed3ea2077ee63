#pragma once

#include <gtkmm/box.h>

namespace ov {

// A vertical column, centred, that fills the width it is given up to a maximum.
class ReadingColumn : public Gtk::Box {
 public:
  explicit ReadingColumn(int maxWidth = 960, int spacing = 0);

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int maxWidth_;
};

}  // namespace ov
