/*
 * Paints the mark first and lets the base class draw the children over it; save and restore keep
 * the callback's cairo changes away from them.
 */
#include "app/legacy_reports/panels/marked_box.h"

#include <algorithm>

namespace ov {

MarkedBox::MarkedBox(Gtk::Orientation orientation, int spacing, int markHeight, Paint paint)
    : Gtk::Box(orientation, spacing), paint_(std::move(paint)) {
  set_size_request(-1, markHeight);
}

bool MarkedBox::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  cr->save();
  paint_(cr, get_allocated_width(), get_allocated_height(), std::max(1, get_scale_factor()));
  cr->restore();
  return Gtk::Box::on_draw(cr);
}

}  // namespace ov
