/*
 * A single-child container that passes on its child's natural size and heights but reports a
 * minimum width of 0, so a parent may make it narrower than the child asks. Without a visible
 * child it asks for no space at all.
 */
#include "app/forums/widgets/narrowable.h"

namespace ov {

namespace {

const Gtk::Widget* shownChild(const Gtk::Bin& bin) {
  const Gtk::Widget* child = bin.get_child();
  return child != nullptr && child->get_visible() ? child : nullptr;
}

}  // namespace

Gtk::SizeRequestMode Narrowable::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void Narrowable::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = shownChild(*this))
    child->get_preferred_width(minimum, natural);
  // Reset after the child has written both values; natural keeps the child's wish.
  minimum = 0;
}

void Narrowable::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void Narrowable::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = shownChild(*this))
    child->get_preferred_height(minimum, natural);
}

void Narrowable::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = shownChild(*this))
    child->get_preferred_height_for_width(width, minimum, natural);
}

void Narrowable::on_size_allocate(Gtk::Allocation& allocation) {
  // Records the allocation here, as the base handler is not called.
  set_allocation(allocation);
  if (Gtk::Widget* child = get_child(); child != nullptr && child->get_visible())
    child->size_allocate(allocation);
}

}  // namespace ov
