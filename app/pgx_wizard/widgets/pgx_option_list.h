#pragma once

#include <gtkmm/box.h>
#include <gtkmm/listbox.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/palette.h"
#include "ui/search_field.h"

namespace ov {

// One row of a selector: title, subtitle and an optional status dot in front.
struct PgxOptionRow {
  std::string title;
  std::string subtitle;
  std::optional<ui::Rgba> dot;
};

// The condition and enzyme selectors: a prompt, a filter field, the count line and a list that
// fills the rest of the height; a row reports its index among the rows given last.
class PgxOptionList : public Gtk::Box {
 public:
  PgxOptionList(const std::string& prompt, const std::string& hint, std::string countWord,
                std::function<void(const std::string& filter)> onFilterChanged,
                std::function<void(std::size_t index)> onSelected);

  ui::SearchField& field() { return field_; }
  Gtk::ListBox& list() { return list_; }
  void setRows(const std::vector<PgxOptionRow>& rows);

 private:
  std::string countWord_;
  std::function<void(std::size_t)> onSelected_;
  ui::SearchField field_;
  Gtk::Box count_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ListBox list_;
};

}  // namespace ov
