/*
 * Covers the area it is given with a scrim, places a single child in the rectangle that
 * contentRect() returns, and describes itself to screen readers when mapped. Allocation stores
 * that rectangle in lastRect_, which the button handlers read to tell a click on the scrim from
 * one on the box. dismiss() and closeFrom() both end in close(), which passes the layer and its
 * result to the shell's modals, or runs the closed action itself when there is no shell.
 */
#include "ui/modal_layer.h"

#include <atk/atk.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include <vector>

#include "ui/palette.h"
#include "ui/shell_lookup.h"

namespace ov::ui {
namespace {

// The texts of shown labels in reading order, up to the first control (a button's own label is
// the button's name, not the dialog's text).
void leadingTexts(Gtk::Widget& widget, std::vector<std::string>& texts, bool& controlSeen) {
  // The limit of two matches the name and description taken from the list. controlSeen is shared
  // by the whole recursion, so a control found deep in one branch also ends the search in its
  // later siblings.
  if (controlSeen || texts.size() >= 2 || !widget.get_visible() || !widget.get_child_visible())
    return;
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) {
    if (!label->get_text().empty())
      texts.push_back(label->get_text());
    return;
  }
  // Scroll panes only pass the content on.
  const bool passesOn =
      dynamic_cast<Gtk::ScrolledWindow*>(&widget) || dynamic_cast<Gtk::Viewport*>(&widget);
  if (widget.get_can_focus() && !passesOn) {
    controlSeen = true;
    return;
  }
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children())
      leadingTexts(*child, texts, controlSeen);
  }
}

}  // namespace

ModalLayer::ModalLayer(bool dismissible, OnClosed onClosed)
    : dismissible_(dismissible), onClosed_(std::move(onClosed)) {
  set_visible_window(true);
  // With the event window above the child, the controls in the box would get no clicks.
  set_above_child(false);
  set_hexpand(true);
  set_vexpand(true);
  add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK);
  // Otherwise the base class would draw the theme's background over the scrim in on_draw().
  set_app_paintable(true);
}

void ModalLayer::setAccessibleTexts(std::string title, std::string description) {
  accessibleTexts_.emplace(std::move(title), std::move(description));
  // Before mapping there is nothing to do: on_map() picks the texts up.
  if (get_mapped())
    describeForReaders();
}

void ModalLayer::on_map() {
  Gtk::EventBox::on_map();
  describeForReaders();
}

void ModalLayer::describeForReaders() {
  AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(gobj()));
  if (!accessible)
    return;
  std::pair<std::string, std::string> texts;
  if (accessibleTexts_) {
    texts = *accessibleTexts_;
  } else {
    std::vector<std::string> found;
    bool controlSeen = false;
    if (Gtk::Widget* child = get_child())
      leadingTexts(*child, found, controlSeen);
    if (!found.empty())
      texts.first = found[0];
    if (found.size() > 1)
      texts.second = found[1];
  }
  atk_object_set_role(accessible, ATK_ROLE_DIALOG);
  atk_object_set_name(accessible, texts.first.c_str());
  atk_object_set_description(accessible, texts.second.c_str());
}

void ModalLayer::close(std::any result) {
  if (closed_)
    return;
  // Set before the layer is handed over, so a close() made from within the removal returns at once
  // and its result is dropped.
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
  // The walk starts at the widget itself and stops at the innermost layer. It ignores
  // dismissible_, which binds only dismiss().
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
  // Held in a local, so the function outlives the layer if the action frees it.
  if (auto onClosed = std::move(onClosed_))
    onClosed(result);
}

void ModalLayer::get_preferred_width_vfunc(int& minimum, int& natural) const {
  // Asks for no space, so the content cannot raise the window's minimum size.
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
  // Relative to the layer's own window, hence no allocation x or y.
  lastRect_ = contentRect(allocation.get_width(), allocation.get_height());
  if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
    int minimum = 0, natural = 0;
    child->get_preferred_width(minimum, natural);
    // Measured at no less than the child's minimum width: for a box 300 wide and a minimum of 360,
    // the height is asked for 360. The results are not used; GTK expects a widget to be measured
    // before it is allocated.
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
  // Press and release must both fall outside the box, so a drag that starts in the content and
  // ends on the scrim closes nothing.
  const bool outside = !lastRect_.contains(event->x, event->y);
  if (pressedOutside_ && outside)
    dismiss();
  pressedOutside_ = false;
  return true;
}

}  // namespace ov::ui
