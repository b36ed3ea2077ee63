/*
 * Shows one list of records either as a sortable table or as expandable cards, both fed from the
 * same model. update() hands the model the path and the list, builds a new table when the list or
 * the number of columns changes, then redraws chips and rows. Filter edits, chip clicks and header
 * sorts first change the filter text or the model and then redraw from it. The records on display
 * are kept in shown_, and a table row's id is its index there, so the two have to change together.
 * update() must run before the first redraw, because it creates the table.
 */
#include "app/pgx_wizard/widgets/pgx_results_table.h"

#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>

#include <unordered_map>

#include "app/pgx_wizard/pgx_links.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/sort_key.h"

namespace ov {
namespace {

using K = PgxColumnKind;

// Light tints behind cells; the table draws them with dark text in either theme.
std::optional<std::string> levelFill(PgxFunctionLevel level) {
  // There is no default case, so a compiler that checks enum switches can point out a level added
  // later. An unknown level gets no tint.
  switch (level) {
    case PgxFunctionLevel::poor:
    case PgxFunctionLevel::notNormal:
      return "#FFCDD2";
    case PgxFunctionLevel::decreased:
    case PgxFunctionLevel::intermediate:
    case PgxFunctionLevel::increased:
      return "#FFE0B2";
    case PgxFunctionLevel::normal:
      return "#C8E6C9";
    case PgxFunctionLevel::unknown:
      break;
  }
  return std::nullopt;
}

// The test for both alerts has to come first: a record with an ADR alert and an HLA warning would
// otherwise stop at the ADR test and get the orange tint instead of the red one.
std::optional<std::string> alertFill(const PgxRecord& r) {
  if (r.hasAdrAlert() && r.hasHlaWarning())
    return "#FFCDD2";
  if (r.hasAdrAlert())
    return "#FFE0B2";
  if (r.hasHlaWarning())
    return "#E1BEE7";
  return std::nullopt;
}

// Starts from the model's text for the column, then adds what the kind needs: a sort key where the
// text alone would order wrongly, a tint, or a replacement text. Kinds without a case keep the
// plain text.
ui::TableCell cellFor(const PgxRecord& r, K kind) {
  ui::TableCell cell{PgxResultsTableModel::cellText(r, kind)};
  switch (kind) {
    case K::function:
      cell.sortKey = ui::numberSortKey(sortOrder(r.functionLevel()));
      if (r.functionLevel() != PgxFunctionLevel::unknown)
        cell.fill = levelFill(r.functionLevel());
      break;
    case K::rank:
    case K::ranking:
      // A record without a ranking is keyed as 999, so it counts as larger than rankings such as 1
      // or 12. Both ranking columns share the key, but only the rank kind is tinted, and only when
      // there is a value.
      cell.sortKey = ui::numberSortKey(r.rxRanking.value_or(999));
      if (kind == K::rank && r.rxRanking)
        cell.fill = "#B2DFDB";
      break;
    case K::gene:
      // By character codes, as the model sorts genes: "CYP2C19" before "cyp2d6".
      cell.sortKey = cell.text;
      break;
    case K::alertType:
      cell.fill = alertFill(r);
      break;
    case K::adr:
      if (r.hasAlert())
        cell.fill = "#FFCDD2";
      break;
    case K::link:
      // The address itself is not shown: the cell reads "View source" for a web link and stays
      // blank for a missing link or one of another form.
      cell.text = r.link() && pgx::isWebLink(*r.link()) ? "View source" : "";
      break;
    default:
      break;
  }
  return cell;
}

}  // namespace

PgxResultsTable::PgxResultsTable(std::function<void(const std::string&)> onFilterChanged,
                                 std::function<void(const std::string& url)> openUrl)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      onFilterChanged_(std::move(onFilterChanged)),
      openUrl_(std::move(openUrl)),
      frame_("pgx-results-table", "Filter results...", [this](const std::string& text) {
        // Stored before renderRows(), which reads the member and not the argument.
        filterText_ = text;
        onFilterChanged_(text);
        renderRows();
      }) {
  set_name("pgx-results");
  auto* chipScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  // The chips stay on one line and scroll sideways when there are more than fit.
  chipScroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  chipScroll->add(chips_);
  frame_.header().pack_start(*chipScroll, Gtk::PACK_SHRINK);
  frame_.header().pack_start(count_, Gtk::PACK_SHRINK);
  body_.add(tableSlot_, "table");
  auto* cardScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  cardScroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  cardScroll->add(cards_);
  cards_.set_name("pgx-result-cards");
  body_.add(*cardScroll, "cards");
  // False because both pages of the stack bring their own scrolling; a scrolled window around them
  // would nest one scroller in another.
  frame_.setBody(body_, false);
  pack_start(frame_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
}

void PgxResultsTable::update(std::shared_ptr<const PgxRecordList> records,
                             const PgxWizardState& state, bool showCards,
                             const std::string& filterText) {
  // The test is by address and has to come before setRecords(), which takes the pointer over.
  // Passing the same list object again keeps the existing table, and a null list does not count as
  // fresh.
  const bool fresh = records != nullptr && records.get() != &model_.records();
  // Read before setPath(), because the path decides the columns and the old count would be lost.
  const auto before = model_.columns().size();
  const auto path = std::make_pair(state.explorationPath(), state.drugPath());
  model_.setPath(path.first, path.second);
  model_.setRecords(std::move(records));
  filterText_ = filterText;
  showCards_ = showCards;
  if (fresh || table_ == nullptr || before != model_.columns().size())
    rebuildTable();
  renderChips();
  renderRows();
  body_.set_visible_child(showCards_ ? "cards" : "table");
}

// Replaces the table widget as a whole, since its columns are given at construction. The new one
// has no rows until renderRows() runs, so update() calls that afterwards.
void PgxResultsTable::rebuildTable() {
  if (table_ != nullptr)
    ui::discardChild(tableSlot_, *table_);
  std::vector<ui::TableColumn> columns;
  for (const PgxColumn& c : model_.columns())
    columns.push_back({c.title, 0.0f, false, c.sortable});
  table_ = Gtk::make_managed<ui::SortableTable>(std::move(columns));
  table_->set_name("pgx-results-data-table");
  ui::setAccessibleName(table_->view(), "PGx results");
  // The model does the sorting and the table only reports the column and direction. Existing table
  // rows are just put in the new order, or built again when that fails; cards are rebuilt, as
  // reorderRows() does not touch them.
  table_->signal_sorted().connect([this](ui::TableSort sort) {
    model_.sort(sort.column, sort.ascending);
    if (showCards_ || !reorderRows())
      renderRows();
  });
  table_->signal_row_activated().connect([this](int id) {
    if (id >= 0 && static_cast<std::size_t>(id) < shown_.size())
      openRecordLink(*shown_[static_cast<std::size_t>(id)]);
  });
  tableSlot_.pack_start(*table_, Gtk::PACK_EXPAND_WIDGET);
  table_->show_all();
}

void PgxResultsTable::renderChips() {
  for (Gtk::Widget* child : chips_.get_children())
    ui::discardChild(chips_, *child);
  const std::vector<std::string> sources = model_.availableDataSources();
  // Without sources the whole chip line is hidden, so not even "All" is offered.
  if (sources.empty()) {
    chips_.hide();
    return;
  }
  const auto chip = [this](const std::string& label, bool selected, std::function<void()> tap) {
    auto* button = Gtk::make_managed<Gtk::ToggleButton>(label);
    button->set_name("pgx-source-chip");
    // Set before the handler is connected, because changing the state of a toggle button emits
    // clicked, which would run tap() while the chips are still being built.
    button->set_active(selected);
    button->signal_clicked().connect([this, tap = std::move(tap)] {
      tap();
      // The redraw discards the very button that is emitting the signal, so it waits for the main
      // loop to be idle. track_obj drops the callback if this widget is destroyed before then.
      Glib::signal_idle().connect_once(sigc::track_obj(
          [this] {
            renderChips();
            renderRows();
          },
          *this));
    });
    chips_.pack_start(*button, Gtk::PACK_SHRINK);
  };
  // An empty selection stands for all sources, so "All" is active exactly when no source is
  // picked.
  chip("All", model_.selectedSources().empty(), [this] { model_.selectAllSources(); });
  for (const std::string& source : sources)
    chip(source, model_.selectedSources().contains(source),
         [this, source] { model_.toggleSource(source); });
  chips_.show_all();
}

// Rebuilds the count, shown_ and the table rows from the model and the filter text. The table is
// filled even while the cards are showing, so it is ready when the view switches.
void PgxResultsTable::renderRows() {
  for (Gtk::Widget* child : count_.get_children())
    ui::discardChild(count_, *child);
  count_.pack_start(*pgxCountLine(model_.countLine(filterText_)), Gtk::PACK_SHRINK);
  count_.show_all();
  shown_ = model_.filteredRecords(filterText_);
  std::vector<std::vector<ui::TableCell>> rows;
  std::vector<int> ids;
  rows.reserve(shown_.size());
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    std::vector<ui::TableCell> row;
    for (const PgxColumn& c : model_.columns())
      row.push_back(cellFor(*shown_[i], c.kind));
    rows.push_back(std::move(row));
    ids.push_back(static_cast<int>(i));
  }
  table_->setRows(rows, ids);
  // A table that was just built knows nothing of the model's sort, so the column and direction are
  // set on it again.
  if (model_.sortColumnIndex())
    table_->setSort({*model_.sortColumnIndex(), model_.sortAscending()});
  if (!showCards_)
    return;
  cards_.clear();
  for (const PgxRecordRef& record : shown_) {
    const bool alert = record->hasAlert();
    // The body callback holds its own copy of the record reference, so it does not depend on
    // shown_, which the next redraw replaces.
    Gtk::Expander& entry = cards_.addCard(
        cardHead(*record), record->drugRx + ", " + record->geneSymbol + (alert ? ", alert" : ""),
        alert ? ui::palette::kRed.withAlpha(0.5) : ui::palette::kBorder,
        [this, record] { return cardBody(*record); });
    entry.set_name(alert ? "pgx-result-card-alert" : "pgx-result-card");
  }
}

// Matches records by address to the ids they already have. With A, B, C shown as 0, 1, 2 and a new
// order of C, A, B, the table gets {2, 0, 1}. shown_ is left in its old order on purpose: the ids
// still index it, so activating a row opens the right record.
bool PgxResultsTable::reorderRows() {
  // The rows stay as they are (a sort changes neither the rows shown nor their cells); only the
  // order they are given in follows the model.
  std::unordered_map<const PgxRecord*, int> idOf;
  idOf.reserve(shown_.size());
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    // The same record listed twice would have two ids for one address, so the caller has to build
    // the rows again.
    if (!idOf.emplace(shown_[i].get(), static_cast<int>(i)).second)
      return false;
  }
  const PgxRecordList next = model_.filteredRecords(filterText_);
  std::vector<int> ids;
  ids.reserve(next.size());
  for (const PgxRecordRef& record : next) {
    const auto found = idOf.find(record.get());
    if (found == idOf.end())
      return false;
    ids.push_back(found->second);
  }
  return table_->reorderRows(ids);
}

Gtk::Widget& PgxResultsTable::cardHead(const PgxRecord& r) {
  auto* head = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  if (r.hasAlert()) {
    auto* warning = Gtk::make_managed<ui::Icon>("warning", 20, ui::palette::kRed);
    warning->set_valign(Gtk::ALIGN_CENTER);
    head->pack_start(*warning, Gtk::PACK_SHRINK);
  }
  auto* titles = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  titles->pack_start(*pgx::text(r.drugRx, {.size = 15, .weight = 700}), Gtk::PACK_SHRINK);
  titles->pack_start(*pgx::text(r.geneSymbol, {.size = 13, .colour = ui::palette::kTextGrey}),
                     Gtk::PACK_SHRINK);
  head->pack_start(*titles, Gtk::PACK_EXPAND_WIDGET);
  head->show_all();
  return *head;
}

// Adds a line for each value the record has and leaves out the others, so cards differ in length.
// Alert lines are red and heavier.
Gtk::Widget* PgxResultsTable::cardBody(const PgxRecord& r) {
  auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  const auto row = [body](const std::string& label, const std::string& value, bool alert) {
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
    auto* name = pgx::text(label, {.size = 13, .weight = 500, .colour = ui::palette::kTextGrey});
    // A common minimum width lines the values up under each other, as each line is a separate box.
    name->set_size_request(100, -1);
    line->pack_start(*name, Gtk::PACK_SHRINK);
    line->pack_start(
        *pgx::text(value, {.size = 13,
                           .weight = alert ? 600 : 400,
                           .colour = alert ? ui::palette::kRed : ui::palette::kTextDark}),
        Gtk::PACK_EXPAND_WIDGET);
    body->pack_start(*line, Gtk::PACK_SHRINK);
  };
  if (r.phenotype)
    row("Phenotype", *r.phenotype, false);
  if (r.functionLevel() != PgxFunctionLevel::unknown)
    row("Function", r.activityStatus(), false);
  if (r.fdaPhenotype)
    row("FDA Guidance", *r.fdaPhenotype, false);
  if (r.fdaCommentary)
    row("Commentary", *r.fdaCommentary, false);
  if (r.dgiIndication)
    row("Indication", *r.dgiIndication, false);
  if (r.disease)
    row("Disease", *r.disease, false);
  // hasAdrAlert() has to imply that adr is set, because it is dereferenced without another test;
  // the HLA line relies on hasHlaWarning() in the same way.
  if (r.hasAdrAlert())
    row("ADR", *r.adr, true);
  if (r.hasHlaWarning())
    row("HLA Risk Allele", *r.hlaRiskAllele, true);
  if (r.link()) {
    auto* source = Gtk::make_managed<Gtk::Button>();
    source->set_name("pgx-view-source");
    source->set_relief(Gtk::RELIEF_NONE);
    auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
    content->pack_start(*Gtk::make_managed<ui::Icon>("open_in_new", 16, ui::palette::kTeal),
                        Gtk::PACK_SHRINK);
    content->pack_start(
        *pgx::text("View Source",
                   {.size = 13, .weight = 600, .colour = ui::palette::kTeal, .wrap = false}),
        Gtk::PACK_SHRINK);
    source->add(*content);
    source->set_halign(Gtk::ALIGN_START);
    // The link is copied into the handler, which may run long after the reference to the record is
    // gone.
    source->signal_clicked().connect([this, url = *r.link()] { openUrl_(url); });
    body->pack_start(*source, Gtk::PACK_SHRINK);
  }
  return body;
}

void PgxResultsTable::openRecordLink(const PgxRecord& record) {
  if (record.link())
    openUrl_(*record.link());
}

}  // namespace ov
