#include "ui/fixed_width.h"

#include <algorithm>

namespace ov::ui {

// A type of its own, so that GTK asks this class for its size.
FixedWidth::FixedWidth(int width) : Glib::ObjectBase("OvFixedWidth"), width_(width) {
  set_has_window(false);
}

int FixedWidth::childWidth() const {
  int minimum = 0;
  int natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_width(minimum, natural);
  return std::max(width_, minimum);
}

Gtk::SizeRequestMode FixedWidth::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void FixedWidth::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = childWidth();
}

void FixedWidth::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  minimum = natural = childWidth();
}

void FixedWidth::get_preferred_height_vfunc(int& minimum, int& natural) const {
  get_preferred_height_for_width_vfunc(childWidth(), minimum, natural);
}

void FixedWidth::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_height_for_width(childWidth(), minimum, natural);
}

void FixedWidth::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible())
    return;
  Gtk::Allocation inner(allocation.get_x(), allocation.get_y(),
                        std::min(childWidth(), allocation.get_width()), allocation.get_height());
  child->size_allocate(inner);
}

}  // namespace ov::ui
