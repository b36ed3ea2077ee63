#include "ui/expander_title.h"

#include <algorithm>

namespace ov::ui {

namespace {
// Wider than any window; whoever lays the expander out gives it less.
constexpr int kAsWideAsOffered = 4096;
}  // namespace

ExpanderTitle::ExpanderTitle(Gtk::Widget& content) {
  set_has_window(false);
  add(content);
}

Gtk::SizeRequestMode ExpanderTitle::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void ExpanderTitle::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_width(minimum, natural);
  natural = std::max(natural, kAsWideAsOffered);
}

void ExpanderTitle::get_preferred_width_for_height_vfunc(int /*height*/, int& minimum,
                                                         int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void ExpanderTitle::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_height(minimum, natural);
}

void ExpanderTitle::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                         int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_height_for_width(width, minimum, natural);
}

void ExpanderTitle::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (Gtk::Widget* child = get_child(); child && child->get_visible())
    child->size_allocate(allocation);
}

}  // namespace ov::ui
