/*
 * Offers a prompt, a filter field, a count line and a list of rows to pick from. It does no
 * filtering: a changed query goes straight to the owner's callback, and the list changes only when
 * setRows() is called. A click is reported as the row's position in the rows last set, so the
 * owner must keep its own options in that same order. The constructor leaves the count and the
 * list empty until the first setRows().
 */
#include "app/pgx_wizard/widgets/pgx_option_list.h"

#include <glibmm/main.h>
#include <gtkmm/scrolledwindow.h>

#include "app/pgx_wizard/pgx_text.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"

namespace ov {

PgxOptionList::PgxOptionList(const std::string& prompt, const std::string& hint,
                             std::string countWord,
                             std::function<void(const std::string& filter)> onFilterChanged,
                             std::function<void(std::size_t index)> onSelected)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 8),
      countWord_(std::move(countWord)),
      onSelected_(std::move(onSelected)),
      field_(hint) {
  set_name("pgx-option-list");
  set_margin_start(16);
  set_margin_end(16);
  set_margin_top(12);
  auto* promptLabel = pgx::text(prompt, {.size = 16, .weight = 700});
  pack_start(*promptLabel, Gtk::PACK_SHRINK);
  ui::linkLabel(*promptLabel, field_);
  field_.set_name("pgx-selector-filter");
  field_.signal_query_changed().connect(std::move(onFilterChanged));
  pack_start(field_, Gtk::PACK_SHRINK);
  pack_start(count_, Gtk::PACK_SHRINK);
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  list_.set_name("pgx-selector-list");
  list_.set_activate_on_single_click(true);
  // No row stays highlighted, since a click is an answer and not a lasting selection; activation
  // works without it.
  list_.set_selection_mode(Gtk::SELECTION_NONE);
  list_.signal_row_activated().connect([this](Gtk::ListBoxRow* row) {
    // The index is read at once, as the row may no longer exist when the idle callback runs.
    // Waiting for idle lets the callback replace the rows or this whole view outside the list's
    // own signal, and track_obj cancels the call if the view is destroyed first.
    const auto index = static_cast<std::size_t>(row->get_index());
    Glib::signal_idle().connect_once(sigc::track_obj([this, index] { onSelected_(index); }, *this));
  });
  scroll->add(list_);
  // The scrolled window takes the height left over, so the prompt, field and count stay in place
  // while the rows scroll.
  pack_start(*scroll, Gtk::PACK_EXPAND_WIDGET);
}

// Replaces the count and all the rows; nothing is reused from the previous call. Empty input still
// gets a count line, over an empty list.
void PgxOptionList::setRows(const std::vector<PgxOptionRow>& rows) {
  for (Gtk::Widget* child : count_.get_children())
    ui::discardChild(count_, *child);
  for (Gtk::Widget* child : list_.get_children())
    ui::discardChild(list_, *child);
  auto* count = pgx::text(pgx::countWith(static_cast<long long>(rows.size()), countWord_),
                          {.size = 13, .colour = ui::palette::kTextGrey});
  count->set_name("pgx-selector-count");
  count_.pack_start(*count, Gtk::PACK_SHRINK);
  for (const PgxOptionRow& option : rows) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    // A row without a dot reserves no space for one, so its title starts further left than in rows
    // that have one.
    if (option.dot) {
      auto* dot = Gtk::make_managed<Gtk::Box>();
      dot->set_size_request(12, 12);
      dot->set_valign(Gtk::ALIGN_CENTER);
      // A radius of 6 is half of the 12 pixel side, which makes the square a circle.
      ui::setWidgetCss(*dot, "background-color: " + option.dot->css() + "; border-radius: 6px;");
      line->pack_start(*dot, Gtk::PACK_SHRINK);
    }
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titles->pack_start(*pgx::text(option.title, {.size = 14, .weight = 600}), Gtk::PACK_SHRINK);
    titles->pack_start(*pgx::text(option.subtitle, {.size = 12, .colour = ui::palette::kTextGrey}),
                       Gtk::PACK_SHRINK);
    line->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
    line->pack_start(*Gtk::make_managed<ui::Icon>("chevron_right", 20, ui::palette::kGrey),
                     Gtk::PACK_SHRINK);
    line->set_margin_top(8);
    line->set_margin_bottom(8);
    line->set_margin_start(8);
    line->set_margin_end(8);
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->add(*line);
    ui::setAccessibleName(*row, option.title + ", " + option.subtitle);
    // Appending in input order is what makes get_index() equal the position in rows: the third
    // option reports index 2.
    list_.append(*row);
  }
  // The new labels and rows start hidden, and this may run long after the parent was shown, so
  // they are shown here.
  count_.show_all();
  list_.show_all();
}

}  // namespace ov
