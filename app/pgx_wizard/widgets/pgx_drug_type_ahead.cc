/*
 * Turns typing into a delayed drug search and shows the matches in a card under the field. A
 * changed query restarts a timer; when it fires, refresh() runs the search, stores the result in
 * shown_ and builds one row for each option in the same order. That shared order is what lets
 * choose() turn a row index back into an option, so shown_ and the rows must change together.
 * Hiding the card also cancels the timer, and a choice is reported from an idle callback.
 */
#include "app/pgx_wizard/widgets/pgx_drug_type_ahead.h"

#include "app/pgx_wizard/pgx_text.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/escape_claim.h"
#include "ui/icon.h"

namespace ov {

// The search runs synchronously on the GTK main loop, inside refresh(), so a slow one holds up
// typing.
PgxDrugTypeAhead::PgxDrugTypeAhead(Search search,
                                   std::function<void(const std::string& name)> onSelected)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 6),
      search_(std::move(search)),
      onSelected_(std::move(onSelected)) {
  set_name("pgx-drug-type-ahead");
  field_.set_name("pgx-drug-field");
  ui::setAccessibleName(field_, "Drug name");
  pack_start(field_, Gtk::PACK_SHRINK);

  list_.set_name("pgx-drug-suggestions");
  ui::setAccessibleName(list_, "Drug suggestions");
  // The card draws the one background; the list's own would square off its rounded corners.
  ui::setWidgetCss(list_, "background-color: transparent;");
  list_.set_activate_on_single_click(true);
  // The row index is used directly as an index into shown_. The "No drugs found" row can't be
  // activated, and choose() would turn its index 0 down anyway because shown_ is then empty.
  list_.signal_row_activated().connect(
      [this](Gtk::ListBoxRow* row) { choose(static_cast<std::size_t>(row->get_index())); });
  // The false connects the handler ahead of the list's own key handling, which would otherwise see
  // Up first.
  list_.signal_key_press_event().connect(sigc::mem_fun(*this, &PgxDrugTypeAhead::onListKey), false);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  // The card grows with its rows until the 320 pixel limit and scrolls from there: rows needing
  // 150 pixels get 150, rows needing 500 get 320.
  scroll_.set_propagate_natural_height(true);
  scroll_.set_max_content_height(320);
  scroll_.add(list_);
  suggestionsBox_.set_name("pgx-drug-suggestion-card");
  ui::addClasses(suggestionsBox_, {"ov-card"});
  ui::setWidgetCss(suggestionsBox_, "padding: 6px 0;");
  suggestionsBox_.pack_start(scroll_, Gtk::PACK_SHRINK);
  // The contents must be made visible before no_show_all is set, because show_all() does nothing
  // on a widget with that flag. Later show() calls reveal only the box itself and rely on its
  // children being visible already.
  suggestionsBox_.show_all();
  suggestionsBox_.set_no_show_all(true);  // shown while there are suggestions, not by a parent
  suggestionsBox_.hide();
  pack_start(suggestionsBox_, Gtk::PACK_SHRINK);

  // Rows from the previous query stay up while the timer runs. They can still be chosen correctly,
  // as shown_ changes only when they do.
  field_.signal_query_changed().connect([this](const std::string& query) {
    if (query.empty())
      hideSuggestions();
    else
      schedule();
  });
  // The rows can lag behind the text by the length of the delay, so Enter searches again before
  // taking the first match. With no match the card stays open and says so.
  field_.signal_activate().connect([this] {
    refresh();
    if (!shown_.empty())
      choose(0);
  });
  field_.signal_key_press_event().connect(
      [this](GdkEventKey* event) {
        if (event->keyval == GDK_KEY_Down && suggestionsShown()) {
          if (Gtk::ListBoxRow* first = list_.get_row_at_index(0))
            first->grab_focus();
          return true;
        }
        return false;
      },
      false);
  // The focused row disappears with the card, so focus returns to the field, without selecting its
  // text so that the next key adds to the query instead of replacing it.
  ui::claimEscape(list_, [this] {
    if (!suggestionsShown())
      return false;
    hideSuggestions();
    field_.grab_focus_without_selecting();
    return true;
  });
}

PgxDrugTypeAhead::~PgxDrugTypeAhead() {
  // The timer's lambda holds a bare this that sigc doesn't track, so a pending timer would
  // otherwise fire on a destroyed object.
  debounce_.disconnect();
}

// Keystrokes at 0, 100 and 200 ms each cancel the timer before them, which leaves one search at
// 500 ms.
void PgxDrugTypeAhead::schedule() {
  debounce_.disconnect();
  debounce_ = Glib::signal_timeout().connect(
      [this] {
        refresh();
        // Returning false removes the timeout, so it fires once.
        return false;
      },
      kDebounceMs);
}

// A search still pending would bring the card back shortly after it was closed, hence the
// disconnect.
void PgxDrugTypeAhead::hideSuggestions() {
  debounce_.disconnect();
  suggestionsBox_.hide();
}

// Only Up on the first row is taken over; elsewhere false lets the list move between its rows
// itself.
bool PgxDrugTypeAhead::onListKey(GdkEventKey* event) {
  Gtk::ListBoxRow* first = list_.get_row_at_index(0);
  if (event->keyval == GDK_KEY_Up && first && first->has_focus()) {
    field_.grab_focus_without_selecting();
    return true;
  }
  return false;
}

void PgxDrugTypeAhead::refresh() {
  // When Enter calls this, a timer may still be pending and would repeat the same search.
  debounce_.disconnect();
  for (Gtk::Widget* child : list_.get_children())
    ui::discardChild(list_, *child);
  shown_ = search_(field_.get_text());
  if (shown_.empty()) {
    auto* none =
        pgx::text("No drugs found",
                  {.size = 14, .colour = ui::palette::kTextGrey, .wrap = false, .xalign = 0.5f});
    none->set_size_request(-1, 60);
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->set_activatable(false);
    row->add(*none);
    list_.append(*row);
  }
  for (const DrugOption& option : shown_) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    titles->pack_start(*pgx::text(option.name, {.size = 14, .weight = 600}), Gtk::PACK_SHRINK);
    const std::string genes = pgx::countWith(option.geneCount, " gene");
    titles->pack_start(*pgx::text(genes, {.size = 12, .colour = ui::palette::kTextGrey}),
                       Gtk::PACK_SHRINK);
    line->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
    if (option.hasAlerts) {
      auto* warning = Gtk::make_managed<ui::Icon>("warning", 20, ui::palette::kOrange);
      ui::setAccessibleName(*warning, "Has alerts");
      line->pack_start(*warning, Gtk::PACK_SHRINK);
    }
    line->set_margin_start(12);
    line->set_margin_end(12);
    line->set_margin_top(6);
    line->set_margin_bottom(6);
    auto* row = Gtk::make_managed<Gtk::ListBoxRow>();
    row->add(*line);
    ui::setAccessibleName(*row,
                          option.name + ", " + genes + (option.hasAlerts ? ", has alerts" : ""));
    list_.append(*row);
  }
  // New GTK 3 widgets start hidden, so the rows need showing each time they are rebuilt.
  list_.show_all();
  suggestionsBox_.show();
}

void PgxDrugTypeAhead::choose(std::size_t index) {
  if (index >= shown_.size())
    return;
  // The name is copied because shown_ may be replaced before the idle callback runs. track_obj
  // drops that callback if this view is destroyed first.
  const std::string name = shown_[index].name;
  hideSuggestions();
  // The screen replaces this view: not from inside the list's own signal.
  Glib::signal_idle().connect_once(sigc::track_obj([this, name] { onSelected_(name); }, *this));
}

}  // namespace ov
