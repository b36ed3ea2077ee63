#include "ui/navigator.h"

#include <glibmm/main.h>
#include <gtkmm/window.h>

#include <memory>
#include <string>

#include "ui/discard_child.h"
#include "ui/focus.h"
#include "ui/shell_lookup.h"

namespace ov::ui {

namespace {
constexpr unsigned kTransitionMs = 200;
}

Navigator::Navigator(Gtk::Widget& root) {
  set_transition_duration(kTransitionMs);
  // Only the shown page sets the window's minimum size: a wide page below must not keep a narrow
  // page from fitting a small window, nor a tall one make the shown page scroll.
  set_hhomogeneous(false);
  set_vhomogeneous(false);
  set_hexpand(true);
  set_vexpand(true);
  pages_.push_back({&root, {}, {}});
  add(root, "page" + std::to_string(serial_++));
}

void Navigator::push(Gtk::Widget& page, OnReturn onReturn) {
  pages_.push_back({&page, std::move(onReturn), FocusReturn::fromWindowOf(*this)});
  add(page, "page" + std::to_string(serial_++));
  // Only the page itself: what it shows inside is its own business (a state it hid stays hidden).
  page.show();
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_SLIDE_LEFT);
  set_visible_child(page);
  auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
  if (!focusFirstField(page) && window)
    window->unset_focus();  // keys must not go on to the page below
  if (window && firstField(page) != nullptr && window->get_focus() == firstField(page)) {
    changed_.emit();
    return;
  }
  // The page's content is not all in yet (nothing to focus, or its form is still loading): once
  // it shows something new, its first field takes the focus, unless the user has moved it since.
  // Drawn, not allocated: a stack that shows another child is not laid out again.
  struct Waiting {
    sigc::connection drawn;
    bool idlePending = false;
    FocusReturn placed;  // where the focus was put meanwhile
  };
  auto waiting = std::make_shared<Waiting>();
  if (window && window->get_focus())
    waiting->placed = FocusReturn::fromWindowOf(*this);
  waiting->drawn =
      page.signal_draw().connect([this, &page, waiting](const Cairo::RefPtr<Cairo::Context>&) {
        if (waiting->idlePending)
          return false;
        waiting->idlePending = true;
        // Not inside the drawing itself.
        Glib::signal_idle().connect_once(sigc::track_obj(
            [this, &page, waiting] {
              waiting->idlePending = false;
              auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
              Gtk::Widget* focused = window ? window->get_focus() : nullptr;
              const bool untouched = focused == nullptr || waiting->placed.is(focused);
              if (!window || top() != &page || !untouched) {
                waiting->drawn.disconnect();
                return;
              }
              if (Gtk::Widget* field = firstField(page)) {
                field->grab_focus();
                waiting->drawn.disconnect();
              } else if (focused == nullptr && focusFirstField(page)) {
                waiting->placed = FocusReturn::fromWindowOf(*this);
              }
            },
            page, *this));
        return false;
      });
  changed_.emit();
}

bool Navigator::pop(std::any result) {
  if (!canPop())
    return false;
  Page popped = std::move(pages_.back());
  pages_.pop_back();
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_SLIDE_RIGHT);
  set_visible_child(*pages_.back().widget);
  popped.opener.restore();
  // The page may be popping itself from one of its own handlers: it is freed once they are done.
  discardChild(*this, *popped.widget);
  changed_.emit();
  if (popped.onReturn)
    popped.onReturn(result);
  return true;
}

void Navigator::setBackHandler(Gtk::Widget& page, BackHandler handler) {
  for (Page& p : pages_) {
    if (p.widget == &page) {
      p.backHandler = std::move(handler);
      return;
    }
  }
}

bool Navigator::back() {
  if (!canPop())
    return false;
  // Copied: the handler may change the page list.
  const BackHandler handler = pages_.back().backHandler;
  if (handler && handler())
    return true;
  return pop();
}

void Navigator::popToRoot() {
  while (pop()) {
  }
}

int Navigator::pageIndexOf(const Gtk::Widget& widget) const {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      if (pages_[i].widget == w)
        return static_cast<int>(i);
    }
  }
  return -1;
}

Navigator* Navigator::of(const Gtk::Widget& widget) {
  for (const Gtk::Widget* w = &widget; w; w = w->get_parent()) {
    if (auto* navigator = dynamic_cast<const Navigator*>(w))
      return const_cast<Navigator*>(navigator);
    if (ShellParts* parts = registeredShellParts(*w))
      return parts->navigator;
  }
  return nullptr;
}

}  // namespace ov::ui
