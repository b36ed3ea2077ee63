#pragma once

#include <gtkmm/box.h>

#include "ui/child_width.h"

namespace ov {

// A vertical column, centred, that fills the width it is given up to a maximum.
class ReadingColumn : public Gtk::Box, public ui::ChildWidth {
 public:
  explicit ReadingColumn(int maxWidth = 960, int spacing = 0);

  // Centred, it is never wider than the maximum (its children's minimum aside).
  int childWidthFor(int allocated) const override;

 protected:
  void get_preferred_width_vfunc(int& minimum, int& natural) const override;

 private:
  int maxWidth_;
};

}  // namespace ov
