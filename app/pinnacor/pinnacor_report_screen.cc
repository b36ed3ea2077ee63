/*
 * Builds the Pinnacor page and keeps it in step with the controller's state and the data's rows.
 * Change signals from both lead to render(), which picks the loading or the page child and then
 * updates the request card, the PDF button and the rows. Two stale flags put off rebuilding the
 * table or the accordion until that view is the one on show. Nothing is rendered before the first
 * mapping, which also starts the controller. Exports run in scope_, so the destructor can cancel
 * them.
 */
#include "app/pinnacor/pinnacor_report_screen.h"

#include <gtkmm/expander.h>

#include <algorithm>

#include "app/pinnacor/pinnacor_details_dialog.h"
#include "app/pinnacor/pinnacor_rules.h"
#include "app/pinnacor/pinnacor_widgets.h"
#include "app/trait_reports/trait_text.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/palette.h"

namespace ov {
namespace {

using pinnacor::wrappedText;
using trait_text::optFieldText;

// Position of the "View Details" column; it must match the column list in the constructor and the
// cell order in fillTable().
constexpr int kDetailsColumn = 3;

// No value means the row could not be classified. The table then leaves its cells unpainted, while
// the accordion falls back to grey.
std::optional<std::uint32_t> fillOf(const json::Json& row) {
  const auto colour = pinnacor::cellColor(row);
  if (!colour)
    return std::nullopt;
  return pinnacor::rgbOf(*colour);
}

// The accordion's title: the phenotype and prevalence on the row's colour, the gene below.
Gtk::Widget* accordionTitle(const json::Json& row, const std::string& phenotype) {
  // The returned box is managed and has no owner yet; fillAccordion() hands it to the expander as
  // its label widget.
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto* band = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  Gtk::Label* effect = wrappedText(phenotype, "color: #000000; font-weight: bold;");
  effect->set_hexpand(true);
  band->pack_start(*effect, true, true);
  band->pack_end(*wrappedText("Prevalence: " + pinnacor::prevalenceText(row), "color: #424242;"),
                 false, false);
  ui::setWidgetCss(*band,
                   "background: " + pinnacor::hexColour(fillOf(row).value_or(pinnacor::kGrey200)) +
                       "; border-radius: 8px; padding: 8px 12px;");
  column->pack_start(*band, false, false);
  column->pack_start(*wrappedText(optFieldText(row, "Gene").value_or("Unknown"),
                                  "color: " + ui::palette::kTealDark.css() + "; font-weight: 600;"),
                     false, false);
  column->set_hexpand(true);
  return column;
}

}  // namespace

// Members are initialised in the order the header declares them, which the list relies on:
// context_ supplies the backend for data_, the controller takes a bare pointer to data_, and the
// card takes a reference to the controller. Moving a declaration can break this.
PinnacorReportScreen::PinnacorReportScreen(std::string custID, std::string accountType,
                                           TraitReportContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      custID_(std::move(custID)),
      context_(std::move(context)),
      data_(std::make_unique<PinnacorReportData>(context_.backend, accountType)),
      controller_(std::make_unique<ReportRequestController>(ReportRequestPolicy::pinnacor(),
                                                            custID_, context_.backend,
                                                            context_.activeReports, data_.get())),
      requestCard_(*controller_, accountType) {
  set_name("pinnacor-report");
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  body_.add(loading_, "loading");

  page_.pack_start(requestCard_, false, false);
  pdfButton_.set_name("pinnacor-pdf");
  // page_ already puts 12 pixels between its children, so 8 more make a gap of 20.
  pdfButton_.set_margin_top(20 - 12);
  pdfButtonContent_.set_halign(Gtk::ALIGN_CENTER);
  pdfButtonContent_.pack_start(pdfSpinner_, false, false);
  pdfButtonContent_.pack_start(
      *Gtk::make_managed<ui::Icon>("picture_as_pdf", 20, ui::palette::kTeal), false, false);
  pdfButtonContent_.pack_start(pdfLabel_, false, false);
  pdfButton_.add(pdfButtonContent_);
  ui::setWidgetCss(pdfButton_,
                   "background: #FFFFFF; color: #000000; font-size: 16px; border: 2px solid "
                   "#009688; border-radius: 15px; padding: 10px;");
  // The export is spawned in scope_ because it uses this screen across its waits and has to be
  // cancelled when the screen goes.
  pdfButton_.signal_clicked().connect([this] {
    if (export_)
      scope_.spawn(export_->generatePdfReport(*this));
  });
  page_.pack_start(pdfButton_, false, false);
  rowsBox_.set_name("pinnacor-rows");
  accordion_.set_name("pinnacor-accordion");
  rowsBox_.pack_start(accordion_, false, false);

  table_ = Gtk::make_managed<ui::SortableTable>(
      std::vector<ui::TableColumn>{{.title = "Gene", .xalign = 0.0f},
                                   {.title = "Alleles", .xalign = 0.0f},
                                   {.title = "Phenotype", .xalign = 0.0f},
                                   {.title = "", .xalign = 0.5f, .sortable = false}});
  table_->set_name("pinnacor-table");
  table_->signal_sorted().connect([this](ui::TableSort sort) {
    // The cast relies on SortColumn being numbered in the table's column order. Clamping keeps the
    // index within 0 to 2, the three sortable columns.
    data_->sortBy(static_cast<pinnacor::SortColumn>(std::clamp(sort.column, 0, 2)), sort.ascending);
  });
  table_->signal_row_activated().connect([this](int id) {
    // The id is the row's index in data_->rows(), as set by fillTable(); the range check covers an
    // id that no longer fits the rows.
    const auto& rows = data_->rows();
    if (id >= 0 && static_cast<std::size_t>(id) < rows.size())
      showDetails(rows[static_cast<std::size_t>(id)]);
  });
  // A click on a row's "View Details" cell opens it, as Enter on the row does.
  table_->view().signal_button_release_event().connect(
      [this](GdkEventButton* event) {
        Gtk::TreeModel::Path path;
        Gtk::TreeViewColumn* column = nullptr;
        int x = 0, y = 0;
        // Other buttons, and clicks that hit no row, are passed on so that the tree view handles
        // them as usual.
        if (event->button != 1 ||
            !table_->view().get_path_at_pos(static_cast<int>(event->x), static_cast<int>(event->y),
                                            path, column, x, y))
          return false;
        if (column != table_->view().get_column(kDetailsColumn) || path.size() != 1)
          return false;
        // The path gives the position on screen, which shownId() turns into the id from
        // fillTable(), here the index into the rows.
        const int id = table_->shownId(static_cast<std::size_t>(path[0]));
        const auto& rows = data_->rows();
        if (id >= 0 && static_cast<std::size_t>(id) < rows.size())
          showDetails(rows[static_cast<std::size_t>(id)]);
        // Returning true stops the event. The false given to connect() below runs this handler
        // ahead of the view's own, which is what makes that possible.
        return true;
      },
      false);
  table_->view().set_tooltip_text("Enter or a click on ⊕ opens a row's details");
  rowsBox_.pack_start(*table_, false, false);
  page_.pack_start(rowsBox_, false, false);
  auto* gap = Gtk::make_managed<Gtk::Box>();
  // The box spacing supplies the other 12 pixels of the 40 below the rows.
  gap->set_size_request(-1, 40 - 12);
  page_.pack_start(*gap, false, false);
  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(page_);
  body_.add(scroll_, "page");

  controller_->signal_changed().connect([this] { render(); });
  data_->signal_changed().connect([this] {
    // Both views are marked although one at most is refilled now; the hidden one catches up when
    // the user switches to it.
    tableStale_ = accordionStale_ = true;
    render();
  });
  attachToScreen(*controller_, *this);
  data_->signal_message().connect([this](const ReportMessage& m) { showReportMessage(*this, m); });
  // Without a kit export_ stays null, and renderPdfButton() keeps the button insensitive.
  if (context_.pdfKit) {
    export_ =
        std::make_unique<PinnacorPdfExport>(*context_.pdfKit, context_.delivery, custID_, *data_);
    export_->onChanged = [this] { renderPdfButton(); };
    export_->onMessage = [this](const ReportMessage& m) { showReportMessage(*this, m); };
  }
  show_all();
}

PinnacorReportScreen::~PinnacorReportScreen() {
  // The controller's work ends first: nothing it finishes may reach a half-destroyed screen.
  scope_.cancelAll();
  // Left to member destruction, the controller would go after the widgets declared below it, and a
  // late signal could still call render() on them.
  controller_.reset();
}

// Mapping can happen again whenever the screen is shown anew, so started_ limits the first render
// and the controller's start to one time.
void PinnacorReportScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  // The flag has to be set before render(), which returns at once while it is false.
  started_ = true;
  render();
  controller_->start();
}

// Switching views marks nothing stale, because the rows are the same; render() fills the newly
// shown view if it missed an earlier change.
void PinnacorReportScreen::setAccordionView(bool accordion) {
  accordionView_ = accordion;
  render();
}

void PinnacorReportScreen::showDetails(const json::Json& row) {
  showPinnacorDetailsDialog(*this, row, data_->accountType());
}

void PinnacorReportScreen::renderAppBar() {
  // 0 stands for no rows and no action, 1 for the accordion and 2 for the table. The actions are
  // rebuilt on a change of state alone, and the initial -1 matches none of them, so the first call
  // goes through.
  const int state = data_->rows().empty() ? 0 : accordionView_ ? 1 : 2;
  if (state == appBarState_)
    return;
  appBarState_ = state;
  appBar_.clearActions();
  if (state == 0)
    return;
  // Icon and tooltip name the view to switch to, not the current one.
  appBar_.addAction(accordionView_ ? "table_chart" : "view_agenda",
                    accordionView_ ? "Switch to Table View" : "Switch to Accordion View",
                    [this] { setAccordionView(!accordionView_); });
}

void PinnacorReportScreen::renderPdfButton() {
  const bool generating = export_ && export_->generating();
  pdfButton_.set_sensitive(export_ != nullptr && !generating);
  pdfSpinner_.set_visible(generating);
  pdfSpinner_.property_active() = generating;
  // Index 1 is the icon, packed between the spinner and the label in the constructor. It gives way
  // to the spinner during a run, so a change in packing order must be followed here.
  pdfButtonContent_.get_children()[1]->set_visible(!generating);
  pdfLabel_.set_text(generating ? "Generating PDF..." : "Generate Pinnacor PDF Report");
}

void PinnacorReportScreen::fillTable() {
  std::vector<std::vector<ui::TableCell>> cells;
  std::vector<int> ids;
  const auto& rows = data_->rows();
  cells.reserve(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const json::Json& row = rows[r];
    std::optional<std::string> fill;
    if (const auto rgb = fillOf(row))
      fill = pinnacor::hexColour(*rgb);
    const pinnacor::AlleleView alleles = pinnacor::alleleViewOf(row);
    // Two parsed alleles are shown in one form, so "a/g" becomes "A | G"; otherwise the field's
    // own text appears, such as "NA".
    const std::string allelesText = alleles.alleles.size() == 2
                                        ? alleles.alleles[0] + " | " + alleles.alleles[1]
                                        : alleles.text;
    // The rows come sorted by the panel's rules; the table keeps their order.
    cells.push_back({{optFieldText(row, "Gene").value_or("N/A"), std::string()},
                     {allelesText, std::string(), fill},
                     {pinnacor::effectOf(row, data_->accountType()), std::string(), fill},
                     {"⊕ View Details", std::string()}});
    // The index stays right until the rows are sorted or replaced, and both of those mark the
    // table stale through the changed signal.
    ids.push_back(static_cast<int>(r));
  }
  table_->setRows(cells, ids);
  // Puts the header arrow on the data's current sort, which may have been set by a download rather
  // than by a click.
  table_->setSort({static_cast<int>(data_->sortColumn()), data_->sortAscending()});
  // The height grows by 36 per row up to a limit: 10 rows ask for 64 + 360 = 424, while 14 would
  // need 568 and get 560.
  table_->set_size_request(-1, std::min<int>(560, 64 + 36 * static_cast<int>(rows.size())));
  tableStale_ = false;
}

void PinnacorReportScreen::fillAccordion() {
  accordion_.clear();
  for (const json::Json* row : data_->accordionRows()) {
    const std::string phenotype = pinnacor::effectOf(*row, data_->accountType());
    const std::string gene = optFieldText(*row, "Gene").value_or("Unknown");
    // The row is captured by value because accordionRows() returns pointers into the data's
    // vector, which a later sort or download rearranges. The button below takes its own copy for
    // the same reason.
    Gtk::Expander& entry = accordion_.addEntry(gene, [this, row = *row, phenotype] {
      auto* body = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
      const std::optional<std::uint32_t> fill = fillOf(row);
      body->pack_start(*pinnacor::makeDetailRow("Gene Function", optFieldText(row, "Gene Function"),
                                                std::nullopt),
                       false, false);
      const auto consequence = optFieldText(row, "Biochemical Consequence");
      // An absent or empty consequence gets no section at all, as with the supplements below; the
      // other sections are added regardless.
      if (consequence && !consequence->empty())
        body->pack_start(
            *pinnacor::makeDetailRow("Biochemical Consequence", consequence, std::nullopt), false,
            false);
      body->pack_start(*pinnacor::makeDetailBox("Alleles", *pinnacor::makeAlleleView(row),
                                                fill.value_or(pinnacor::kGrey200)),
                       false, false);
      body->pack_start(*pinnacor::makeDetailRow("Worldwide Prevalence",
                                                pinnacor::prevalenceText(row), std::nullopt),
                       false, false);
      body->pack_start(
          *pinnacor::makeDetailRow("Category", optFieldText(row, "Category"), std::nullopt), false,
          false);
      body->pack_start(
          *pinnacor::makeDetailRow("Phenotype", phenotype, fill.value_or(pinnacor::kGrey200)),
          false, false);
      const auto supplements = optFieldText(row, "Supplements");
      if (supplements && !supplements->empty())
        body->pack_start(*pinnacor::makeDetailRow("Supplements", supplements, std::nullopt), false,
                         false);
      auto* more = Gtk::make_managed<Gtk::Button>();
      auto* label = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
      label->pack_start(*Gtk::make_managed<ui::Icon>("info", 18, ui::palette::kWhite), false,
                        false);
      label->pack_start(*Gtk::make_managed<Gtk::Label>("View Full Details"), false, false);
      more->add(*label);
      more->set_name("view-full-details");
      more->set_halign(Gtk::ALIGN_START);
      ui::setWidgetCss(*more,
                       "background: #008080; color: #FFFFFF; border-radius: 8px; padding: 6px "
                       "12px;");
      more->signal_clicked().connect([this, row] { showDetails(row); });
      body->pack_start(*more, false, false);
      return body;
    });
    entry.set_label_widget(*accordionTitle(*row, phenotype));
    // The title is a box of several labels, so the accessible name is set by hand to give gene and
    // phenotype as one text.
    entry.get_accessible()->set_name(gene + ": " + phenotype);
    entry.show_all();
  }
  accordionStale_ = false;
}

void PinnacorReportScreen::renderRows() {
  // Without rows the whole box is hidden and the stale flags stay as they are, so the views are
  // still filled once rows arrive.
  const bool rows = !data_->rows().empty();
  rowsBox_.set_visible(rows);
  if (!rows)
    return;
  accordion_.set_visible(accordionView_);
  table_->set_visible(!accordionView_);
  if (accordionView_ && accordionStale_)
    fillAccordion();
  if (!accordionView_ && tableStale_)
    fillTable();
}

void PinnacorReportScreen::render() {
  // Signals may arrive before the screen is first mapped; on_map() renders the state they left
  // behind.
  if (!started_)
    return;
  renderAppBar();
  // While this check runs the page behind the loading view is not updated; a later render brings
  // it up to date.
  if (controller_->state().checkingActive) {
    body_.set_visible_child("loading");
    return;
  }
  body_.set_visible_child("page");
  requestCard_.update();
  pdfButton_.set_visible(!data_->rows().empty());
  renderPdfButton();
  renderRows();
}

}  // namespace ov
