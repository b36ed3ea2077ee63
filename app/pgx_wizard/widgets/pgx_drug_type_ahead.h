#pragma once

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/popover.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_options.h"
#include "ui/search_field.h"

namespace ov {

// A drug name field whose suggestions (a list below it) are asked again 300 ms after the last
// keystroke; choosing one reports the option's own name.
class PgxDrugTypeAhead : public Gtk::Box {
 public:
  static constexpr int kDebounceMs = 300;
  using Search = std::function<std::vector<DrugOption>(const std::string& query)>;

  PgxDrugTypeAhead(Search search, std::function<void(const std::string& name)> onSelected);
  ~PgxDrugTypeAhead() override;

  ui::SearchField& field() { return field_; }
  Gtk::ListBox& suggestions() { return *list_; }
  bool suggestionsShown() const { return popover_->get_visible(); }
  // The suggestions now, without waiting (tests and Enter).
  void refresh();

 private:
  void schedule();
  void choose(std::size_t index);

  Search search_;
  std::function<void(const std::string&)> onSelected_;
  ui::SearchField field_{"Type drug name..."};
  // Owned by GTK: a popover goes with the widget it points at.
  Gtk::Popover* popover_;
  Gtk::ListBox* list_;
  std::vector<DrugOption> shown_;
  sigc::connection debounce_;
};

}  // namespace ov
