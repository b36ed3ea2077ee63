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
  // Only the shown page sets the window's minimum width: a wide page below must not keep a narrow
  // page from fitting a small window.
  set_hhomogeneous(false);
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
  if (!focusFirstField(page)) {
    // Keys must not go on to the page below while this one has nothing to focus yet; once its
    // content is in (it is laid out again), the first field or control takes the focus.
    if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()))
      window->unset_focus();
    struct Waiting {
      sigc::connection allocated;
      bool idlePending = false;
    };
    auto waiting = std::make_shared<Waiting>();
    waiting->allocated =
        page.signal_size_allocate().connect([this, &page, waiting](Gtk::Allocation&) {
          auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
          if (!window || window->get_focus() != nullptr || top() != &page) {
            waiting->allocated.disconnect();
            return;
          }
          if (waiting->idlePending)
            return;
          waiting->idlePending = true;
          // Not inside the allocation itself.
          Glib::signal_idle().connect_once(sigc::track_obj(
              [this, &page, waiting] {
                waiting->idlePending = false;
                auto* window = dynamic_cast<Gtk::Window*>(get_toplevel());
                if (!window || window->get_focus() != nullptr || top() != &page ||
                    focusFirstField(page))
                  waiting->allocated.disconnect();
              },
              page, *this));
        });
  }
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
