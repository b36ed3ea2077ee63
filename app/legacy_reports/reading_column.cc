#include "app/legacy_reports/reading_column.h"

#include <algorithm>

namespace ov {

ReadingColumn::ReadingColumn(int maxWidth, int spacing)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, spacing), maxWidth_(maxWidth) {
  set_halign(Gtk::ALIGN_CENTER);
}

int ReadingColumn::childWidthFor(int allocated) const {
  return std::min(allocated, maxWidth_);
}

void ReadingColumn::get_preferred_width_vfunc(int& minimum, int& natural) const {
  Gtk::Box::get_preferred_width_vfunc(minimum, natural);
  natural = std::max(minimum, maxWidth_);
}

}  // namespace ov
