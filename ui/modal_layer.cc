#include "ui/modal_layer.h"

#include "ui/palette.h"
#include "ui/shell_lookup.h"

namespace ov::ui {

ModalLayer::ModalLayer(bool dismissible, OnClosed onClosed)
    : dismissible_(dismissible), onClosed_(std::move(onClosed)) {
  set_visible_window(true);
  set_above_child(false);
  set_hexpand(true);
  set_vexpand(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  set_app_paintable(true);
}

void ModalLayer::close(std::any result) {
  if (closed_)
    return;
  closed_ = true;
  ShellParts* parts = shellPartsOf(*this);
  if (parts != nullptr && parts->modals != nullptr) {
    parts->modals->removeModal(*this, std::move(result));
  } else {
    notifyClosed(result);
  }
}

bool ModalLayer::dismiss() {
  if (!dismissible_)
    return false;
  close();
  return true;
}

bool ModalLayer::closeFrom(const Gtk::Widget& widget, std::any result) {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (auto* layer = dynamic_cast<const ModalLayer*>(w)) {
      const_cast<ModalLayer*>(layer)->close(std::move(result));
      return true;
    }
  }
  return false;
}

void ModalLayer::notifyClosed(const std::any& result) {
  closed_ = true;
  if (auto onClosed = std::move(onClosed_))
    onClosed(result);
}

void ModalLayer::get_preferred_width_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
}

void ModalLayer::get_preferred_height_vfunc(int& minimum, int& natural) const {
  minimum = natural = 0;
}

void ModalLayer::on_size_allocate(Gtk::Allocation& allocation) {
  set_allocation(allocation);
  if (get_realized()) {
    get_window()->move_resize(allocation.get_x(), allocation.get_y(), allocation.get_width(),
                              allocation.get_height());
  }
  lastRect_ = contentRect(allocation.get_width(), allocation.get_height());
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int minimum = 0, natural = 0;
    child->get_preferred_width(minimum, natural);
    child->get_preferred_height_for_width(std::max(lastRect_.width, minimum), minimum, natural);
    Gtk::Allocation box(lastRect_.x, lastRect_.y, lastRect_.width, lastRect_.height);
    child->size_allocate(box);
  }
}

bool ModalLayer::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  const Rgba scrim = palette::kScrim;
  cr->set_source_rgba(scrim.red, scrim.green, scrim.blue, scrim.alpha);
  cr->paint();
  return Gtk::EventBox::on_draw(cr);
}

bool ModalLayer::on_button_press_event(GdkEventButton* event) {
  pressedOutside_ = event->button == 1 && !lastRect_.contains(event->x, event->y);
  return true;
}

bool ModalLayer::on_button_release_event(GdkEventButton* event) {
  const bool outside = !lastRect_.contains(event->x, event->y);
  if (pressedOutside_ && outside)
    dismiss();
  pressedOutside_ = false;
  return true;
}

}  // namespace ov::ui
