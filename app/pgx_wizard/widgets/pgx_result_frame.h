#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>

#include "ui/palette.h"
#include "ui/search_field.h"

namespace ov {

// The frame the filterable result views share: a filter field on top, a count line, the view's
// own rows in the middle (scrolling) and the disclaimer at the bottom. The field keeps its own
// text; each edit is reported.
class PgxResultFrame : public Gtk::Box {
 public:
  PgxResultFrame(const std::string& name, const std::string& hint,
                 std::function<void(const std::string&)> onFilterChanged);

  ui::SearchField& filterField() { return filter_; }
  // Above the rows: the count line, legend, chips.
  Gtk::Box& header() { return header_; }
  // The rows; `scrolls` false when the body scrolls by itself (a table).
  void setBody(Gtk::Widget& body, bool scrolls = true);

 private:
  ui::SearchField filter_;
  Gtk::Box header_{Gtk::ORIENTATION_VERTICAL, 6};
  Gtk::Box bodySlot_{Gtk::ORIENTATION_VERTICAL};
};

// A line of a count and, when filtered, a lighter note after it.
Gtk::Widget* pgxCountLine(const std::pair<std::string, std::string>& line,
                          const char* icon = nullptr);

// An empty state: a large icon, a heading and grey lines, centred.
Gtk::Widget* pgxEmptyState(const char* icon, ui::Rgba colour, const std::string& heading,
                           std::initializer_list<std::string> lines);

}  // namespace ov
