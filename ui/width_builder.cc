#include "ui/width_builder.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/child_width.h"
#include "ui/discard_child.h"

namespace ov::ui {

namespace {

// What a container takes from its own allocation before giving the rest to its children.
int horizontalInsets(const Gtk::Widget& widget) {
  auto context = const_cast<Gtk::Widget&>(widget).get_style_context();
  const auto state = context->get_state();
  const Gtk::Border margin = context->get_margin(state);
  const Gtk::Border border = context->get_border(state);
  const Gtk::Border padding = context->get_padding(state);
  int insets = margin.get_left() + margin.get_right() + border.get_left() + border.get_right() +
               padding.get_left() + padding.get_right();
  if (const auto* container = dynamic_cast<const Gtk::Container*>(&widget))
    insets += 2 * static_cast<int>(container->get_border_width());
  return insets;
}

int childrenWidth(const Gtk::Widget& widget, int allocated) {
  if (const auto* bounded = dynamic_cast<const ChildWidth*>(&widget))
    return bounded->childWidthFor(allocated);
  return allocated - horizontalInsets(widget);
}

}  // namespace

WidthBuilder::WidthBuilder(Classifier classify, Builder build)
    : classify_(std::move(classify)), build_(std::move(build)) {
  set_has_window(false);
}

WidthBuilder::WidthBuilder(std::vector<double> breakpoints, Boundary boundary, Builder build)
    : WidthBuilder([breakpoints = std::move(breakpoints),
                    boundary](int width) { return widthClass(width, breakpoints, boundary); },
                   std::move(build)) {}

WidthBuilder::~WidthBuilder() {
  idleRebuild_.disconnect();
}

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

void WidthBuilder::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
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

void WidthBuilder::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Bin::on_hierarchy_changed(previousToplevel);
  if (class_ >= 0)
    return;
  // Built now, before layout, so the content is measured in the same pass as everything else.
  if (const int width = expectedWidth(); width > 0)
    rebuild(classify_(width), width);
}

void WidthBuilder::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const int width = allocation.get_width();
  // Content added here would need the whole window measured and allocated once more.
  if (classify_(width) != class_)
    rebuildOnIdle();
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int minimumWidth = 0, naturalWidth = 0;
    child->get_preferred_width(minimumWidth, naturalWidth);
    // Content that cannot be as narrow as we are is clipped on the right, not squeezed.
    Gtk::Allocation childAllocation = allocation;
    childAllocation.set_width(std::max(width, minimumWidth));
    int minimumHeight = 0, naturalHeight = 0;
    child->get_preferred_height_for_width(childAllocation.get_width(), minimumHeight,
                                          naturalHeight);
    childAllocation.set_height(std::max(allocation.get_height(), minimumHeight));
    child->size_allocate(childAllocation);
  }
}

void WidthBuilder::rebuildOnIdle() {
  if (idleRebuild_.connected())
    return;
  // Ahead of GTK's next layout and redraw, so the new content is laid out in the next frame.
  idleRebuild_ = Glib::signal_idle().connect(
      [this] {
        const int width = get_allocated_width();
        if (const int widthClass = classify_(width); widthClass != class_)
          rebuild(widthClass, width);
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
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

int WidthBuilder::expectedWidth() const {
  // Up to the nearest ancestor whose width is known (allocated, or the window's size)...
  std::vector<const Gtk::Widget*> path;
  int width = 0;
  for (const Gtk::Widget* widget = this;; widget = widget->get_parent()) {
    const Gtk::Widget* parent = widget->get_parent();
    if (!parent)
      return 0;
    path.push_back(widget);
    if (const auto* window = dynamic_cast<const Gtk::Window*>(parent)) {
      // The size asked for, which a new or resized window is not yet allocated. A window not
      // shown yet would measure its content to tell its size; its default width is the one.
      int height = 0;
      window->get_default_size(width, height);
      if (window->get_mapped() || width <= 0)
        window->get_size(width, height);
      width -= 2 * static_cast<int>(window->get_border_width());
      break;
    }
    if (parent->get_allocated_width() > 1) {
      width = childrenWidth(*parent, parent->get_allocated_width());
      break;
    }
  }
  // ...and down again: each widget gets its parent's width for children, less its margins.
  for (auto widget = path.rbegin(); widget != path.rend(); ++widget) {
    width -= (*widget)->get_margin_start() + (*widget)->get_margin_end();
    if (*widget != this)
      width = childrenWidth(**widget, width);
  }
  return std::max(1, width);
}

}  // namespace ov::ui
