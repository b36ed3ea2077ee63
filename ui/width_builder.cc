#include "ui/width_builder.h"

#include <utility>

#include "ui/discard_child.h"

namespace ov::ui {

WidthBuilder::WidthBuilder(Classifier classify, Builder build)
    : classify_(std::move(classify)), build_(std::move(build)) {
  set_has_window(false);
}

WidthBuilder::WidthBuilder(std::vector<double> breakpoints, Boundary boundary, Builder build)
    : WidthBuilder([breakpoints = std::move(breakpoints),
                    boundary](int width) { return widthClass(width, breakpoints, boundary); },
                   std::move(build)) {}

Gtk::SizeRequestMode WidthBuilder::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WidthBuilder::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = 0;
  natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int childMinimum = 0;
    child->get_preferred_width(childMinimum, natural);
  }
}

void WidthBuilder::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    child->get_preferred_height(minimum, natural);
  }
}

void WidthBuilder::get_preferred_height_for_width_vfunc(int width, int& minimum,
                                                        int& natural) const {
  minimum = natural = 0;
  if (const Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int childMinimumWidth = 0, childNaturalWidth = 0;
    child->get_preferred_width(childMinimumWidth, childNaturalWidth);
    child->get_preferred_height_for_width(std::max(width, childMinimumWidth), minimum, natural);
  }
}

void WidthBuilder::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const int width = allocation.get_width();
  const int newClass = classify_(width);
  if (newClass != class_)
    rebuild(newClass, width);
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int minimumWidth = 0, naturalWidth = 0;
    child->get_preferred_width(minimumWidth, naturalWidth);
    // Content that cannot be as narrow as we are is clipped on the right, not squeezed; content
    // just built is given its height before our own request has caught up with it.
    Gtk::Allocation childAllocation = allocation;
    childAllocation.set_width(std::max(width, minimumWidth));
    int minimumHeight = 0, naturalHeight = 0;
    child->get_preferred_height_for_width(childAllocation.get_width(), minimumHeight,
                                          naturalHeight);
    childAllocation.set_height(std::max(allocation.get_height(), minimumHeight));
    child->size_allocate(childAllocation);
  }
}

void WidthBuilder::rebuild(int widthClass, int width) {
  class_ = widthClass;
  if (Gtk::Widget* old = get_child())
    discardChild(*this, *old);
  Gtk::Widget* child = build_(widthClass, width);
  ++builds_;
  if (child) {
    add(*child);
    child->show_all();
  }
}

}  // namespace ov::ui
