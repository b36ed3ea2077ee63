#include "ui/wrap_box.h"

#include <algorithm>

namespace ov::ui {

WrapBox::WrapBox(int spacing, int runSpacing, WrapAlignment alignment, WrapCrossAlignment cross)
    : Glib::ObjectBase("OvWrapBox"),
      spacing_(spacing),
      runSpacing_(runSpacing),
      alignment_(alignment),
      cross_(cross) {
  set_has_window(false);
  set_redraw_on_allocate(false);
}

WrapBox::~WrapBox() {
  // Unparenting drops our reference: managed children go with us, others lose a dead parent.
  const auto children = std::move(children_);
  for (Gtk::Widget* child : children)
    child->unparent();
}

void WrapBox::setSpacing(int spacing, int runSpacing) {
  spacing_ = spacing;
  runSpacing_ = runSpacing;
  queue_resize();
}

void WrapBox::setAlignment(WrapAlignment alignment) {
  alignment_ = alignment;
  queue_resize();
}

std::vector<Gtk::Widget*> WrapBox::visibleChildren() const {
  std::vector<Gtk::Widget*> visible;
  for (Gtk::Widget* child : children_) {
    if (child->get_visible())
      visible.push_back(child);
  }
  return visible;
}

WrapResult WrapBox::layout(int width) const {
  std::vector<WrapItem> items;
  for (Gtk::Widget* child : visibleChildren()) {
    int minimumWidth = 0, naturalWidth = 0;
    child->get_preferred_width(minimumWidth, naturalWidth);
    const int itemWidth = std::max(minimumWidth, std::min(naturalWidth, width));
    int minimumHeight = 0, naturalHeight = 0;
    child->get_preferred_height_for_width(std::min(itemWidth, std::max(width, minimumWidth)),
                                          minimumHeight, naturalHeight);
    items.push_back({itemWidth, naturalHeight});
  }
  return layoutWrap(items, width, spacing_, runSpacing_, alignment_, cross_);
}

Gtk::SizeRequestMode WrapBox::get_request_mode_vfunc() const {
  return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void WrapBox::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
  int count = 0;
  for (Gtk::Widget* child : visibleChildren()) {
    int childMinimum = 0, childNatural = 0;
    child->get_preferred_width(childMinimum, childNatural);
    minimum = std::max(minimum, childMinimum);
    natural += childNatural + (count++ > 0 ? spacing_ : 0);
  }
}

void WrapBox::get_preferred_height_vfunc(int& minimum, int& natural) const {
  int minimumWidth = 0, naturalWidth = 0;
  get_preferred_width_vfunc(minimumWidth, naturalWidth);
  get_preferred_height_for_width_vfunc(minimumWidth, minimum, natural);
}

void WrapBox::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
  minimum = natural = layout(width).height;
}

void WrapBox::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
  get_preferred_width_vfunc(minimum, natural);
}

void WrapBox::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  const WrapResult placed = layout(allocation.get_width());
  const auto visible = visibleChildren();
  for (std::size_t i = 0; i < visible.size(); ++i) {
    const WrapRect& r = placed.rects[i];
    Gtk::Allocation childAllocation(allocation.get_x() + r.x, allocation.get_y() + r.y, r.width,
                                    r.height);
    visible[i]->size_allocate(childAllocation);
  }
}

void WrapBox::on_add(Gtk::Widget* child) {
  children_.push_back(child);
  child->set_parent(*this);
  queue_resize();
}

void WrapBox::on_remove(Gtk::Widget* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end())
    return;
  const bool wasVisible = child->get_visible();
  children_.erase(it);
  child->unparent();
  if (wasVisible)
    queue_resize();
}

void WrapBox::forall_vfunc(gboolean, GtkCallback callback, gpointer data) {
  // The callback may remove the child it is given.
  const auto snapshot = children_;
  for (Gtk::Widget* child : snapshot)
    callback(child->gobj(), data);
}

GType WrapBox::child_type_vfunc() const {
  return Gtk::Widget::get_type();
}

}  // namespace ov::ui
