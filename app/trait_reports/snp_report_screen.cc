/*
 * Downloads an SNP report once, when the screen is first mapped, and shows it as a sortable table
 * or as an accordion. The fetch, the sort controls and the view switch change the shared state
 * (rows, sort column, direction, view and loading flag) and then call render, which rebuilds the
 * page from it. Both views read the same sorted rows, so switching keeps the order. Widgets on the
 * page are therefore short-lived, and lasting state belongs in the members.
 */
#include "app/trait_reports/snp_report_screen.h"

#include <glibmm/main.h>
#include <gtkmm/eventbox.h>

#include "app/trait_reports/report_disclaimer.h"
#include "app/trait_reports/snp_report_logic.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"
#include "ui/card.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

using snp_report::kDisplayColumns;

// The width limit makes long report texts wrap at words instead of stretching their column.
Gtk::Label* cellLabel(const std::string& text, bool bold = false) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_xalign(0);
  label->set_line_wrap(true);
  label->set_line_wrap_mode(Pango::WRAP_WORD);
  label->set_max_width_chars(28);
  if (bold)
    ui::setWidgetCss(*label, "font-weight: bold;");
  return label;
}

// The two alleles side by side; a variant allele is a chip.
Gtk::Widget* allelesCell(const snp_report::SnpCall& call) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
  for (const std::string& allele : call.alleles) {
    auto* label = Gtk::make_managed<Gtk::Label>(allele);
    // Plain comparison is enough here because callOf has put the alleles and the reference in
    // upper case.
    if (allele != call.reference) {
      label->set_name("allele-chip");
      ui::setWidgetCss(*label,
                       "background: #FFCDD2; color: #000000; border: 1.5px solid #C62828; "
                       "border-radius: 3px; font-weight: bold; padding: 0 4px;");
    } else {
      label->set_name("allele-plain");
    }
    box->pack_start(*label, false, false);
  }
  return box;
}

// A homozygous variant has the same colour in both views; a heterozygous one is orange in the
// table and yellow in the accordion.
std::string zygosityColour(snp_report::Zygosity zygosity, bool table) {
  if (zygosity == snp_report::Zygosity::homozygousVariant)
    return "#EF9A9A";
  return table ? "#FFCC80" : "#FFF59D";
}

ui::CardStyle detailStyle() {
  ui::CardStyle style;
  style.border = ui::Rgba::fromArgb(0xFF80CBC4);
  style.borderWidth = 1;
  style.radius = 6;
  style.inset = 10;
  return style;
}

std::string orDash(const std::string& text) {
  return text.empty() ? "—" : text;
}

}  // namespace

// The app bar is built from the member title_, as the parameter has been moved from by then.
// Members are initialised in declaration order, so title_ must stay declared before appBar_.
SnpReportScreen::SnpReportScreen(std::string title, std::string baseTableKey,
                                 TraitReportBackend& backend)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      title_(std::move(title)),
      baseTableKey_(std::move(baseTableKey)),
      backend_(backend),
      appBar_(title_) {
  set_name("snp-report");
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  body_.add(loading_, "loading");
  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  // A permanent, non-overlay vertical scrollbar keeps its own space, so the page width does not
  // jump when the content grows or shrinks.
  scroll_.set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_ALWAYS);
  scroll_.set_overlay_scrolling(false);
  scroll_.add(page_);
  body_.add(scroll_, "page");
  show_all();
}

SnpReportScreen::~SnpReportScreen() {
  // The fetch works on this object's members after it resumes, so it is cancelled before they are
  // destroyed.
  scope_.cancelAll();
}

void SnpReportScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped again after being hidden; the flag keeps that from starting a second
  // download.
  if (started_)
    return;
  started_ = true;
  render();
  scope_.spawn(fetchReportData());
}

// Without a snackbar host around the screen the message is dropped.
void SnpReportScreen::showMessage(const std::string& text) {
  if (auto* host = ui::SnackbarHost::of(*this))
    host->show(text);
}

// Loads, checks and sorts the rows, reporting failures as messages. A failed download or a bad
// answer leaves rows_ as it was and still reaches the end, where the loading state is lifted.
async::Task<void> SnpReportScreen::fetchReportData() {
  isLoading_ = true;
  render();
  log::debugPrint("Fetching original report from S3 URL: " + baseTableKey_);
  try {
    auto getting = backend_.getResponse(baseTableKey_);
    const http::Response response = co_await getting;
    log::debugPrint("Response status: " + std::to_string(response.status));
    // The guard avoids copying up to 200 characters of the body when debug-only logging is off.
    if (log::debugOnlyEnabled())
      log::debugOnly("Response body: " + response.body.substr(0, 200));
    if (response.status == 200) {
      const json::Json list = json::Json::parse(response.text());
      if (!list.is_array())
        throw std::runtime_error("The SNP report is not a list");
      // Rows are collected and sorted in a local list and moved into rows_ last, so an error at a
      // later row cannot leave a half-filled report.
      std::vector<json::Json> rows;
      for (const json::Json& row : list) {
        if (!row.is_object())
          throw std::runtime_error("An SNP report row is not an object");
        rows.push_back(row);
      }
      snp_report::sortRows(rows, "Category", true);
      rows_ = std::move(rows);
      // Index 0 is "Category" in kDisplayColumns, so the arrow in the heading agrees with the sort
      // just made.
      sortColumnIndex_ = 0;
      sortAscending_ = true;
      log::debugPrint(
          "Successfully fetched original report data and applied default sort by Category");
    } else {
      log::debugPrint("Failed to download original report: HTTP " +
                      std::to_string(response.status) + ", Reason: " + response.reasonPhrase);
      showMessage("Failed to download SNP report: HTTP " + std::to_string(response.status) + " - " +
                  response.reasonPhrase);
    }
  } catch (const cloud::AuthException& e) {
    log::debugPrint(std::string("Auth error fetching original report: ") + e.what());
    showMessage(std::string("Authentication error: ") + e.what());
  } catch (const std::exception& e) {
    // On cancellation control leaves here, skipping the message and the final render, since the
    // screen may be in its destructor.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Error fetching original report: ") + e.what());
    showMessage(std::string("Error fetching SNP report: ") + e.what());
  }
  // Failures come through here too: the loading view gives way to the page, which without rows is
  // the headings and the disclaimer.
  isLoading_ = false;
  render();
}

void SnpReportScreen::sortBy(int column, bool ascending) {
  // The negative test comes before the cast, which would turn -1 into a huge index; with ten
  // columns, 0 to 9 pass.
  if (column < 0 || static_cast<std::size_t>(column) >= kDisplayColumns.size())
    return;
  sortColumnIndex_ = column;
  sortAscending_ = ascending;
  snp_report::sortRows(rows_, kDisplayColumns[static_cast<std::size_t>(column)], ascending);
  render();
}

void SnpReportScreen::toggleView() {
  accordionView_ = !accordionView_;
  render();
}

// Rebuilds the action and the page from the current state. The action is made anew because its
// icon and tooltip name the view it leads to, not the one shown.
void SnpReportScreen::render() {
  appBar_.clearActions();
  appBar_.addAction(accordionView_ ? "table_chart" : "view_agenda",
                    accordionView_ ? "Switch to Table View" : "Switch to Accordion View",
                    [this] { toggleView(); });
  // While loading, the old page content stays untouched behind the loading view.
  if (isLoading_) {
    body_.set_visible_child("loading");
    return;
  }
  body_.set_visible_child("page");
  for (Gtk::Widget* child : page_.get_children())
    ui::discardChild(page_, *child);
  // These pointers refer to buttons of the table just discarded, so they go with it; only
  // renderTable fills the list again.
  headings_.clear();
  if (accordionView_)
    renderAccordion();
  else
    renderTable();
  Gtk::Label* disclaimer = makeReportDisclaimer();
  disclaimer->set_margin_top(20);
  page_.pack_start(*disclaimer, false, false);
  page_.show_all();
}

void SnpReportScreen::renderTable() {
  auto* grid = Gtk::make_managed<Gtk::Grid>();
  grid->set_name("snp-table");
  ui::setWidgetCss(*grid, "border: 1px solid #009688;");
  for (std::size_t c = 0; c < kDisplayColumns.size(); ++c) {
    const bool current = sortColumnIndex_ == static_cast<int>(c);
    const std::string arrow = current ? (sortAscending_ ? " ▲" : " ▼") : "";
    auto* heading = Gtk::make_managed<Gtk::Button>(kDisplayColumns[c] + arrow);
    heading->get_accessible()->set_name(kDisplayColumns[c]);
    ui::setWidgetCss(*heading,
                     "background: #EEEEEE; font-weight: bold; border-radius: 0; "
                     "border: 1px solid #009688; color: #000000;");
    // A click on the current column flips its direction, and any other column starts ascending.
    // After loading, the first click on Category therefore sorts it descending.
    heading->signal_clicked().connect([this, c] {
      const bool again = sortColumnIndex_ == static_cast<int>(c);
      sortBy(static_cast<int>(c), again ? !sortAscending_ : true);
    });
    grid->attach(*heading, static_cast<int>(c), 0);
    headings_.push_back(heading);
  }
  // Counts shown rows rather than entries of rows_, so skipped rows leave no gap and the stripes
  // alternate. If the second of three rows is skipped, the others get positions 0 and 1 and grid
  // rows 1 and 2, below the headings in row 0.
  int position = 0;
  for (const json::Json& row : rows_) {
    const std::optional<snp_report::SnpCall> call = snp_report::callOf(row);
    // The same rule as inTable, written out because the cells below need the call itself.
    if (!call || call->effect == "N/A")
      continue;
    const std::string background = position % 2 == 0 ? "#FFFFFF" : "#B2DFDB";
    for (std::size_t c = 0; c < kDisplayColumns.size(); ++c) {
      const std::string& column = kDisplayColumns[c];
      Gtk::Widget* content = nullptr;
      std::string fill = background;
      if (column == "Alleles") {
        content = allelesCell(*call);
        // The zygosity colour replaces the stripe in this cell alone.
        fill = zygosityColour(call->zygosity, true);
      } else if (column == "Mutation Effect") {
        // This column has no alias list, so rowText would give an empty text; the effect chosen by
        // zygosity comes from the call.
        content = cellLabel(call->effect);
      } else {
        content = cellLabel(snp_report::rowText(row, column));
      }
      auto* cell = Gtk::make_managed<Gtk::EventBox>();
      cell->set_name(position % 2 == 0 ? "snp-row-even" : "snp-row-odd");
      // An event box draws its border but takes no padding from the style: the inset is the
      // content's margin.
      content->set_margin_start(6);
      content->set_margin_end(6);
      content->set_margin_top(4);
      content->set_margin_bottom(4);
      cell->add(*content);
      cell->set_size_request(-1, 28);
      ui::setWidgetCss(*cell,
                       "background: " + fill + "; color: #000000; border: 1px solid #009688;");
      grid->attach(*cell, static_cast<int>(c), position + 1);
    }
    ++position;
  }
  page_.pack_start(*grid, false, false);
}

void SnpReportScreen::renderAccordion() {
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row->set_halign(Gtk::ALIGN_CENTER);
  row->pack_start(*Gtk::make_managed<Gtk::Label>("Sort by: "), false, false);
  auto* columns = Gtk::make_managed<Gtk::ComboBoxText>();
  columns->set_name("snp-sort-column");
  columns->get_accessible()->set_name("Sort by");
  for (const std::string& column : kDisplayColumns)
    columns->append(column);
  // The selection is set before the handler is connected, so building the list does not count as a
  // choice by the user.
  columns->set_active(sortColumnIndex_.value_or(0));
  columns->signal_changed().connect([this, columns] {
    const int chosen = columns->get_active_row_number();
    // The row number is -1 when nothing is active. Sorting rebuilds the page and this combo box
    // with it, so it waits for an idle call, after the signal has finished; track_obj drops that
    // call if the screen is destroyed first.
    if (chosen >= 0 && chosen != sortColumnIndex_.value_or(0))
      Glib::signal_idle().connect_once(
          sigc::track_obj([this, chosen] { sortBy(chosen, sortAscending_); }, *this));
  });
  row->pack_start(*columns, false, false);
  auto* direction = Gtk::make_managed<Gtk::Button>();
  direction->set_name("snp-sort-direction");
  direction->add(*Gtk::make_managed<ui::Icon>(sortAscending_ ? "arrow_upward" : "arrow_downward",
                                              20, ui::palette::kTeal));
  direction->get_accessible()->set_name(sortAscending_ ? "Sort ascending" : "Sort descending");
  // Deferred for the same reason, as the button is replaced by the sort. The column and direction
  // are read when the idle call runs, not when the click arrives.
  direction->signal_clicked().connect([this] {
    Glib::signal_idle().connect_once(
        sigc::track_obj([this] { sortBy(sortColumnIndex_.value_or(0), !sortAscending_); }, *this));
  });
  row->pack_start(*direction, false, false);
  page_.pack_start(*row, false, false);

  auto* entries = Gtk::make_managed<ui::ExpanderList>();
  entries->set_name("snp-entries");
  for (const json::Json& snp : rows_) {
    const std::optional<snp_report::SnpCall> call = snp_report::callOf(snp);
    if (!call)
      continue;
    const snp_report::EntryHeading heading = snp_report::headingOf(snp);
    const std::string title =
        heading.subtitle.empty() ? heading.title : heading.title + " · " + heading.subtitle;
    // The row and the call are captured by value: the loop variables are gone once this function
    // returns, and a later sort moves the elements of rows_.
    entries->addEntry(title, [snp, call = *call] {
      auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
      auto* cells = Gtk::make_managed<Gtk::Grid>();
      cells->set_column_homogeneous(true);
      cells->set_column_spacing(8);
      // Trimming before orDash turns a whitespace-only Category, Gene Function or Effect on Gene
      // into a dash. The genotype needs no dash, since callOf rejects a blank one.
      const std::pair<const char*, std::string> values[] = {
          {"Category", orDash(std::string(text::trim(snp_report::rowText(snp, "Category"))))},
          {"rsid", orDash(snp_report::rowText(snp, "rsid"))},
          {"Alleles", call.genotype},
          {"Gene", orDash(snp_report::rowText(snp, "Gene"))},
          {"Gene Function",
           orDash(std::string(text::trim(snp_report::rowText(snp, "Gene Function"))))},
          {"Effect on Gene",
           orDash(std::string(text::trim(snp_report::rowText(snp, "Effect on Gene"))))},
      };
      int column = 0;
      for (const auto& [label, value] : values) {
        auto* cell = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        cell->pack_start(*cellLabel(label, true), false, false);
        auto* text = cellLabel(value);
        // The label is a const char*, so it is made a string to compare the characters and not the
        // pointers.
        if (std::string(label) == "Alleles") {
          text->set_name("genotype");
          ui::setWidgetCss(*text, "background: " + zygosityColour(call.zygosity, false) +
                                      "; color: #000000; padding: 2px;");
        }
        cell->pack_start(*text, false, false);
        cells->attach(*cell, column++, 0);
      }
      body->pack_start(*Gtk::make_managed<ui::Card>(*cells, detailStyle()), false, false);
      const std::pair<const char*, const char*> texts[] = {
          {"Non-Pharmaceutical Actions", "Non‑pharma interventions"},
          {"Pharmaceutical Options", "Pharma interventions"},
          {"Avoid", "Avoid"}};
      for (const auto& [column, label] : texts) {
        const std::string text = std::string(text::trim(snp_report::rowText(snp, column)));
        // JSON null already reads as empty; this also leaves out the card when the stored text is
        // the word "null" in any letter case.
        if (text.empty() || text::toLowerCase(text) == "null")
          continue;
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
        box->pack_start(*cellLabel(label, true), false, false);
        box->pack_start(*cellLabel(text), false, false);
        body->pack_start(*Gtk::make_managed<ui::Card>(*box, detailStyle()), false, false);
      }
      // The body shows its own children, because the show_all in render cannot reach widgets made
      // after it.
      body->show_all();
      return body;
    });
  }
  page_.pack_start(*entries, false, false);
}

}  // namespace ov
