#pragma once

#include <glibmm/main.h>
#include <gtkmm/box.h>
#include <gtkmm/listbox.h>
#include <gtkmm/scrolledwindow.h>

#include <functional>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_options.h"
#include "ui/search_field.h"

namespace ov {

// A drug name field whose suggestions, a list in the column right below it (so it hides nothing
// under the field), are asked again 300 ms after the last keystroke; choosing one reports the
// option's own name. Down goes from the field into the list, Up from its first row back, Escape
// in the list closes it; an empty field shows none.
class PgxDrugTypeAhead : public Gtk::Box {
 public:
  static constexpr int kDebounceMs = 300;
  using Search = std::function<std::vector<DrugOption>(const std::string& query)>;

  PgxDrugTypeAhead(Search search, std::function<void(const std::string& name)> onSelected);
  ~PgxDrugTypeAhead() override;

  ui::SearchField& field() { return field_; }
  Gtk::ListBox& suggestions() { return list_; }
  bool suggestionsShown() const { return suggestionsBox_.get_visible(); }
  // The suggestions now, without waiting (tests and Enter).
  void refresh();

 private:
  void schedule();
  void hideSuggestions();
  bool onListKey(GdkEventKey* event);
  void choose(std::size_t index);

  Search search_;
  std::function<void(const std::string&)> onSelected_;
  ui::SearchField field_{"Type drug name..."};
  Gtk::Box suggestionsBox_{Gtk::ORIENTATION_VERTICAL};
  Gtk::ScrolledWindow scroll_;
  Gtk::ListBox list_;
  std::vector<DrugOption> shown_;
  sigc::connection debounce_;
};

}  // namespace ov
