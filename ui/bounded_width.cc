#include "ui/bounded_width.h"

#include <algorithm>

namespace ov::ui {

BoundedWidth::BoundedWidth(double fraction, int maxWidth)
    : fraction_(fraction), maxWidth_(maxWidth) {
  set_has_window(false);
  set_hexpand(true);
}

void BoundedWidth::setFraction(double fraction) {
  if (fraction == fraction_)
    return;
  fraction_ = fraction;
  queue_resize();
}

int BoundedWidth::childWidthFor(int offered) const {
  int width = static_cast<int>(offered * fraction_);
  if (maxWidth_ > 0)
    width = std::min(width, maxWidth_);
  if (const Gtk::Widget* child = get_child()) {
    int minimum = 0;
    int natural = 0;
    child->get_preferred_width(minimum, natural);
    width = std::max(width, minimum);
  }
  return std::min(width, offered);
}

Gtk::SizeRequestMode BoundedWidth::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void BoundedWidth::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    child->get_preferred_width(minimum, natural);
    if (maxWidth_ > 0)
      natural = std::max(minimum, std::min(natural, maxWidth_));
  }
}

void BoundedWidth::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_height(minimum, natural);
}

void BoundedWidth::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                        int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible())
    child->get_preferred_height_for_width(childWidthFor(width), minimum, natural);
}

void BoundedWidth::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  Gtk::Widget* child = get_child();
  if (child == nullptr || !child->get_visible())
    return;
  const int width = childWidthFor(allocation.get_width());
  Gtk::Allocation inner(allocation.get_x() + (allocation.get_width() - width) / 2,
                        allocation.get_y(), width, allocation.get_height());
  child->size_allocate(inner);
}

}  // namespace ov::ui
