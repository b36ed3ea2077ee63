#include "ui/shell.h"

#include <gtkmm/viewport.h>
#include <gtkmm/window.h>

#include <algorithm>

#include "ui/back_key.h"
#include "ui/discard_child.h"
#include "ui/escape_claim.h"
#include "ui/focus.h"
#include "ui/modal_layer.h"
#include "ui/pane_cycle.h"

namespace ov::ui {

Shell::Shell(Gtk::Widget& rootPage) : navigator_(rootPage) {
  // GTK takes a window's minimum height at its minimum width, where every wrapped text has the
  // most lines: passed up, a page's height there made the window taller than the screen. The
  // scroller asks for no height of its own and gives the page the window's height, or the page's
  // own minimum when that is more.
  pages_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pages_.set_shadow_type(Gtk::SHADOW_NONE);
  // It only passes the focus on: a focused control is scrolled into view.
  pages_.set_can_focus(false);
  pages_.add(navigator_);
  if (auto* viewport = dynamic_cast<Gtk::Viewport*>(pages_.get_child()))
    viewport->set_shadow_type(Gtk::SHADOW_NONE);
  add(pages_);
  add_overlay(snackbars_);
  set_overlay_pass_through(snackbars_, false);
  // GTK sizes an overlay's child, and the window that takes its clicks, at the child's natural
  // width, where the bar's text wraps onto more lines: the window stood taller than the bar drawn
  // at the full width and took the clicks above it.
  signal_get_child_position().connect(
      [this](Gtk::Widget* child, Gdk::Rectangle& position) {
        if (child != &snackbars_)
          return false;
        const int width = get_allocated_width();
        int minimum = 0, natural = 0;
        snackbars_.get_preferred_height_for_width(width, minimum, natural);
        const int height = std::min(natural, get_allocated_height());
        position = Gdk::Rectangle(0, get_allocated_height() - height, width, height);
        return true;
      },
      false);
  registerShellParts(*this, &parts_);
}

Shell::~Shell() {
  // Destroyed with its C object, the wrapper has already let go of it.
  if (gobj())
    registerShellParts(*this, nullptr);
  keys_.disconnect();
  focusFollower_.disconnect();
}

void Shell::on_hierarchy_changed(Gtk::Widget* previousToplevel) {
  Gtk::Overlay::on_hierarchy_changed(previousToplevel);
  keys_.disconnect();
  focusFollower_.disconnect();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel())) {
    // Before the focused widget sees the key, so a text field cannot swallow Escape.
    keys_ =
        window->signal_key_press_event().connect(sigc::mem_fun(*this, &Shell::onKeyPress), false);
    focusFollower_ = window->signal_set_focus().connect(
        [](Gtk::Widget* focused) {
          if (!focused)
            return;
          scrollIntoView(*focused);
          rememberInPane(*focused);
        },
        true);
  }
}

bool Shell::onKeyPress(GdkEventKey* event) {
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  Gtk::Widget* focused = window ? window->get_focus() : nullptr;
  if (focused && !isShown(*focused)) {
    // Nothing hidden takes keys (GTK would hand them to a widget that is not even realized): the
    // key goes on from the front layer's first control instead.
    window->unset_focus();
    focused = nullptr;
    if (event->keyval == GDK_KEY_Tab || event->keyval == GDK_KEY_ISO_Left_Tab ||
        event->keyval == GDK_KEY_KP_Tab) {
      Gtk::Widget& front = topModal() ? static_cast<Gtk::Widget&>(*topModal()) : navigator_;
      front.child_focus((event->state & GDK_SHIFT_MASK) ? Gtk::DIR_TAB_BACKWARD
                                                        : Gtk::DIR_TAB_FORWARD);
      return true;
    }
  }
  const guint modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (event->keyval == GDK_KEY_F6 && (modifiers & ~GDK_SHIFT_MASK) == 0) {
    // Between the panes of the layer in front: the top modal layer, else the page.
    Gtk::Widget& front = topModal() ? static_cast<Gtk::Widget&>(*topModal()) : navigator_;
    return cyclePanes(front, focused, (modifiers & GDK_SHIFT_MASK) != 0);
  }
  if (!isBackKey(event->keyval, GdkModifierType(event->state)))
    return false;
  // Under a modal layer only a field of that layer counts (one on the page below has no say).
  const bool fieldInFront = !topModal() || (focused && focused->is_ancestor(*topModal()));
  if (fieldInFront && keyStaysInTextField(focused, event->keyval, GdkModifierType(event->state)))
    return event->keyval == GDK_KEY_Escape;  // Alt+Left goes on to the field
  if (fieldInFront && event->keyval == GDK_KEY_Escape && escapeClaimed(focused))
    return true;
  if (ModalLayer* top = topModal()) {
    if (event->keyval == GDK_KEY_Escape)
      top->dismiss();
    return true;  // no page changes under a modal layer
  }
  return navigator_.back();
}

void Shell::showModal(ModalLayer& layer) {
  modals_.push_back(&layer);
  openers_.push_back(FocusReturn::fromWindowOf(*this));
  add_overlay(layer);
  layer.show_all();
  layer.add_modal_grab();
  layer.child_focus(Gtk::DIR_TAB_FORWARD);
}

void Shell::removeModal(ModalLayer& layer, std::any result) {
  auto it = std::find(modals_.begin(), modals_.end(), &layer);
  if (it == modals_.end())
    return;
  const FocusReturn opener = openers_[static_cast<std::size_t>(it - modals_.begin())];
  openers_.erase(openers_.begin() + (it - modals_.begin()));
  modals_.erase(it);
  layer.remove_modal_grab();
  discardChild(*this, layer);  // a managed layer stays until the running handlers return
  layer.notifyClosed(result);
  if (ModalLayer* top = topModal())
    top->child_focus(Gtk::DIR_TAB_FORWARD);
  else
    opener.restore();
}

Shell* Shell::of(const Gtk::Widget& widget) {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (auto* shell = dynamic_cast<const Shell*>(w))
      return const_cast<Shell*>(shell);
  }
  return nullptr;
}

}  // namespace ov::ui
