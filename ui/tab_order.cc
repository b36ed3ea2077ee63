#include "ui/tab_order.h"

#include <algorithm>
#include <vector>

namespace ov::ui {

namespace {

std::vector<Gtk::Widget*> tabOrder(Gtk::Container& container, Gtk::Widget& moved,
                                   Gtk::Widget& anchor) {
  std::vector<Gtk::Widget*> order = container.get_children();
  auto at = std::find(order.begin(), order.end(), &moved);
  if (at == order.end() || std::find(order.begin(), order.end(), &anchor) == order.end())
    return order;
  order.erase(at);
  order.insert(std::find(order.begin(), order.end(), &anchor) + 1, &moved);
  return order;
}

}  // namespace

void tabAfter(Gtk::Container& container, Gtk::Widget& moved, Gtk::Widget& anchor) {
  container.signal_focus().connect(
      [&container, &moved, &anchor](Gtk::DirectionType direction) {
        if (direction != Gtk::DIR_TAB_FORWARD && direction != Gtk::DIR_TAB_BACKWARD)
          return false;
        std::vector<Gtk::Widget*> order = tabOrder(container, moved, anchor);
        if (direction == Gtk::DIR_TAB_BACKWARD)
          std::reverse(order.begin(), order.end());
        auto next = order.begin();
        if (Gtk::Widget* current = container.get_focus_child()) {
          next = std::find(order.begin(), order.end(), current);
          // Within the child first (the buttons of a toolbar), then on to the next child.
          if (next != order.end() && (*next)->child_focus(direction))
            return true;
          if (next != order.end())
            ++next;
        }
        for (; next != order.end(); ++next) {
          Gtk::Widget& child = **next;
          if (child.is_visible() && child.is_sensitive() && child.child_focus(direction))
            return true;
        }
        return false;
      },
      false);
}

}  // namespace ov::ui
