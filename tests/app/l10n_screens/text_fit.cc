#include "tests/app/l10n_screens/text_fit.h"

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/viewport.h>

namespace ov::test {

namespace {

void collect(Gtk::Widget& widget, std::vector<Gtk::Widget*>& out) {
  if (!widget.get_mapped())
    return;
  out.push_back(&widget);
  if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
    for (Gtk::Widget* child : container->get_children())
      collect(*child, out);
  }
}

// Where the label lies outside an ancestor: sideways against every ancestor, downwards only
// inside the nearest scrolled view (its content may be taller than the window).
std::string outsideOf(Gtk::Label& label, Gtk::Widget& root) {
  const int width = label.get_allocated_width();
  const int height = label.get_allocated_height();
  bool vertical = true;
  for (Gtk::Widget* up = label.get_parent(); up; up = up->get_parent()) {
    if (dynamic_cast<Gtk::Viewport*>(up))
      vertical = false;
    int x = 0;
    int y = 0;
    if (!label.translate_coordinates(*up, 0, 0, x, y))
      continue;
    if (x < 0 || x + width > up->get_allocated_width())
      return std::string("sideways out of a ") + G_OBJECT_TYPE_NAME(up->gobj());
    if (vertical && (y < 0 || y + height > up->get_allocated_height()))
      return std::string("below a ") + G_OBJECT_TYPE_NAME(up->gobj());
    if (up == &root)
      break;
  }
  return {};
}

}  // namespace

std::vector<std::string> textsThatDoNotFit(Gtk::Widget& root) {
  std::vector<Gtk::Widget*> widgets;
  collect(root, widgets);
  std::vector<std::string> faults;
  for (Gtk::Widget* widget : widgets) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget);
        entry && entry->get_text().empty() && !entry->get_placeholder_text().empty()) {
      const Gdk::Rectangle area = entry->get_text_area();
      int width = 0;
      int height = 0;
      entry->create_pango_layout(entry->get_placeholder_text())->get_pixel_size(width, height);
      if (width > area.get_width())
        faults.push_back("\"" + entry->get_placeholder_text() + "\": hint needs " +
                         std::to_string(width) + " px, has " + std::to_string(area.get_width()));
    }
    auto* label = dynamic_cast<Gtk::Label*>(widget);
    if (!label || label->get_text().empty() || !label->get_child_visible())
      continue;
    const std::string text = "\"" + label->get_text() + "\": ";
    if (pango_layout_is_ellipsized(label->get_layout()->gobj())) {
      faults.push_back(text + "cut with an ellipsis");
      continue;
    }
    const int width = label->get_allocated_width();
    const int height = label->get_allocated_height();
    if (!label->get_line_wrap()) {
      int minimum = 0;
      int natural = 0;
      label->get_preferred_width(minimum, natural);
      natural -= label->get_margin_start() + label->get_margin_end();
      if (natural > width)
        faults.push_back(text + "needs " + std::to_string(natural) + " px, has " +
                         std::to_string(width));
    } else {
      int minimum = 0;
      int natural = 0;
      // Sizes asked of a widget include its margins; allocations do not.
      label->get_preferred_height_for_width(
          width + label->get_margin_start() + label->get_margin_end(), minimum, natural);
      minimum -= label->get_margin_top() + label->get_margin_bottom();
      if (minimum > height)
        faults.push_back(text + "needs " + std::to_string(minimum) + " px of height, has " +
                         std::to_string(height));
    }
    if (std::string outside = outsideOf(*label, root); !outside.empty())
      faults.push_back(text + outside);
  }
  return faults;
}

}  // namespace ov::test
