/*
 * Builds the report page once in the constructor, then keeps it current through render(), which
 * runs when the request controller or the data signals a change and when the user switches views.
 * render() reads the controller's state to choose between the loading page, the request card and
 * the finished report, and passes the last case to renderTiles() and renderSection(). Those two
 * keep a short text key of what they last drew and skip rebuilding while it is unchanged, though
 * the gene table refreshes on every pass. Nothing is drawn or requested until the screen is first
 * mapped. Link opening and PDF exports run in scope_, which the destructor cancels.
 */
#include "app/trait_reports/trait_report_screen.h"

#include <gtkmm/expander.h>

#include <algorithm>

#include "app/trait_reports/dual_heatmap_screen.h"
#include "app/trait_reports/gene_details_dialog.h"
#include "app/trait_reports/report_disclaimer.h"
#include "app/trait_reports/snp_report_screen.h"
#include "platform/http/url_policy.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/expander_list.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/wrapped_label.h"

namespace ov {
namespace {

// Makes a word-wrapping label that fills the width offered to it, so long promotion texts break
// into lines. The label is managed, so the container it is packed into takes ownership.
Gtk::Label* label(const std::string& text, const std::string& css) {
  auto* l = Gtk::make_managed<ui::WrappedLabel>(text, Pango::WRAP_WORD);
  l->set_hexpand(true);
  ui::setWidgetCss(*l, css);
  return l;
}

}  // namespace

// The initialisers depend on the order in which the members are declared: data_ needs context_,
// controller_ needs data_, and requestCard_ needs controller_. Moving one of these members in the
// class would hand an unready object to the next.
TraitReportScreen::TraitReportScreen(TraitKind kind, std::string custID, std::string accountType,
                                     TraitReportContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      kind_(kind),
      custID_(std::move(custID)),
      accountType_(std::move(accountType)),
      context_(std::move(context)),
      data_(std::make_unique<TraitReportData>(
          kind == TraitKind::histamine ? TraitPanel::histamine() : TraitPanel::skincare(),
          context_.backend)),
      controller_(std::make_unique<ReportRequestController>(
          kind == TraitKind::histamine ? ReportRequestPolicy::histamineV2()
                                       : ReportRequestPolicy::skincareV2(),
          custID_, context_.backend, context_.activeReports, data_.get())),
      requestCard_(*controller_, accountType_),
      promotion_(reportCardStyle(ui::Rgba::fromArgb(0xFFE0F2F1), ui::Rgba::fromArgb(0xFF0EAD9E))),
      switch_({{"Holistic Summary", ""}, {"Gene Table", ""}}, 0) {
  set_name(kind == TraitKind::histamine ? "histamine-report" : "skincare-report");
  ui::addClasses(*this, {"ov-page"});
  appBar_.setTitle(word() + " Report");
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  // The child names "loading" and "page" are the ones render() uses to choose what body_ shows.
  body_.add(loading_, "loading");

  page_.pack_start(requestCard_, false, false);

  auto* promo = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  auto* heading = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  heading->pack_start(*Gtk::make_managed<ui::Icon>("auto_awesome", 24, ui::palette::kTealDark),
                      false, false);
  heading->pack_start(
      *label(word() + " Panel V2 Now Available!",
             "font-size: 18px; font-weight: bold; color: " + ui::palette::kTealDark.css() + ";"),
      true, true);
  promo->pack_start(*heading, false, false);
  promo->pack_start(*label("Enhanced features now available:",
                           "font-size: 14px; font-weight: 600; color: #000000;"),
                    false, false);
  promo->pack_start(*label("• Improved holistic summary with personalized insights\n"
                           "• On-demand PDF creation\n• Refined genetic recommendations\n"
                           "• Updated interactive heatmaps\n",
                           "font-size: 14px; color: #000000;"),
                    false, false);
  promo->pack_start(*label("Generate your V2 report below - processing may take 12–48 hours due "
                           "to Deep Archive retrieval.",
                           "font-style: italic; color: #00695C;"),
                    false, false);
  promotion_.add(*promo);
  promotion_.set_name("v2-promotion");
  // The promotion is always built, and render() decides from the request state whether it is
  // visible.
  requestCard_.insertAfterCard(promotion_);

  tiles_.set_name("report-tiles");
  page_.pack_start(tiles_, false, false);
  switch_.set_name("presentation-switch");
  switch_.set_halign(Gtk::ALIGN_CENTER);
  // Index 1 is "Gene Table", the second entry given to switch_ in the constructor; index 0 is the
  // holistic summary.
  switch_.signal_changed().connect([this](int index) {
    showGeneTable_ = index == 1;
    render();
  });
  page_.pack_start(switch_, false, false);
  section_.set_margin_top(20);
  section_.set_name("report-section");
  page_.pack_start(section_, false, false);
  Gtk::Label* disclaimer = makeReportDisclaimer();
  disclaimer->set_margin_top(40);
  page_.pack_start(*disclaimer, false, false);
  page_.set_margin_start(16);
  page_.set_margin_end(16);
  page_.set_margin_top(16);
  page_.set_margin_bottom(16);
  scroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroll_.add(page_);
  body_.add(scroll_, "page");
  noSummary_.set_text("Holistic summary not available");
  ui::setWidgetCss(noSummary_, "font-size: 16px; font-style: italic;");

  controller_->signal_changed().connect([this] { render(); });
  data_->signal_changed().connect([this] { render(); });
  attachToScreen(*controller_, *this);
  data_->signal_message().connect([this](const ReportMessage& m) { showMessage(m); });
  // Without a PDF kit exports_ stays null, pdfExports() returns null and both PDF tiles get no
  // click handler.
  if (context_.pdfKit) {
    exports_ = std::make_unique<TraitPdfExports>(
        TraitPdfExportSetup{*context_.pdfKit, context_.delivery,
                            kind_ == TraitKind::histamine ? "histamineV2" : "skincareV2", word(),
                            kind_ == TraitKind::histamine},
        custID_, *data_, context_.backend);
    exports_->onMessage = [this](const ReportMessage& m) { showMessage(m); };
    // A retry runs in scope_ like an export started from the tile, so closing the screen cancels
    // it too.
    exports_->retrySnpPdf = [this] { scope_.spawn(exports_->generatePdfReport(*this)); };
  }
  show_all();
}

// data_ is still alive while the controller goes, which matters because the controller was given a
// plain pointer to it.
TraitReportScreen::~TraitReportScreen() {
  // The controller's work ends first: nothing it finishes may reach a half-destroyed screen.
  scope_.cancelAll();
  controller_.reset();
}

std::string TraitReportScreen::word() const {
  return kind_ == TraitKind::histamine ? "Histamine" : "Skincare";
}

// Wide windows fit four tiles in a row, narrow ones two. The 32 is the page's left and right
// margins of 16, and each 10 is the gap between tiles. A width of 620 gives (620 - 32 - 30) / 4 =
// 139.5, a width of 800 is capped at 150, and a width of 400 gives (400 - 32 - 10) / 2 = 179.
double TraitReportScreen::tileSide(double width) {
  if (width > 600)
    return std::min(150.0, (width - 32 - 3 * 10) / 4);
  return (width - 32 - 10) / 2;
}

// A width of 400 gives (400 - 32) / 2 = 184, so layoutForWidth() asks for 368 for the two segments
// together, exactly the space between the page margins.
double TraitReportScreen::segmentWidth(double width) {
  return width > 600 ? 150.0 : (width - 32) / 2;
}

// A widget can be mapped more than once, for example after being hidden and shown again, so
// started_ limits the first drawing and the controller's start to a single run. It has to be set
// before render(), which returns at once while it is false.
void TraitReportScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  render();
  controller_->start();
}

void TraitReportScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  const Gtk::Widget* top = get_toplevel();
  // The window's width decides the sizes; the screen's own allocation stands in when it is not
  // inside a toplevel window.
  const int width =
      top && top->get_is_toplevel() ? top->get_allocated_width() : allocation.get_width();
  // Only a changed width schedules a new layout. Without this test the size requests made by
  // layoutForWidth() could trigger allocations that schedule further layouts without end.
  if (width != laidOutWidth_) {
    laidOutWidth_ = width;
    // Sizes follow the window on the next turn of the loop, not inside this allocation.
    Glib::signal_idle().connect_once(
        sigc::track_obj([this] { layoutForWidth(laidOutWidth_); }, *this));
  }
}

void TraitReportScreen::layoutForWidth(int width) {
  const int side = static_cast<int>(tileSide(width));
  for (Gtk::Widget* child : tiles_.get_children()) {
    if (auto* tile = dynamic_cast<ui::SquareButton*>(child))
      tile->setSide(side);
  }
  switch_.set_size_request(static_cast<int>(segmentWidth(width)) * 2, 40);
}

void TraitReportScreen::showMessage(const ReportMessage& message) {
  showReportMessage(*this, message);
}

void TraitReportScreen::openHeatmaps() {
  if (auto* navigator = ui::Navigator::of(*this))
    navigator->push(*Gtk::make_managed<DualHeatmapScreen>(
        data_->results().geneRows, kColumnDisplayNames, kNonPharmaItemsLabel, kPharmaItemsLabel));
}

// The tile has no handler without a base table key, and the test here keeps the dereference below
// valid for any other caller.
void TraitReportScreen::openSnpReport() {
  const auto& key = data_->results().keys.baseTable;
  if (!key)
    return;
  if (auto* navigator = ui::Navigator::of(*this))
    navigator->push(
        *Gtk::make_managed<SnpReportScreen>(word() + " SNP Report", *key, context_.backend));
}

// The button for changing the table's layout belongs to the gene table only, so the summary view
// leaves the bar without actions. The icon and tooltip name the view a click leads to, not the
// present one.
void TraitReportScreen::renderAppBar() {
  appBar_.clearActions();
  if (!showGeneTable_)
    return;
  appBar_.addAction(accordionView_ ? "table_chart" : "view_agenda",
                    accordionView_ ? "Switch to Table View" : "Switch to Accordion View", [this] {
                      accordionView_ = !accordionView_;
                      render();
                    });
}

void TraitReportScreen::renderTiles() {
  const TraitReportResults& results = data_->results();
  const bool rows = !results.geneRows.empty();
  const bool base = results.keys.baseTable.has_value();
  const bool summary = results.keys.holisticSummary && !results.keys.holisticSummary->empty();
  // One digit for each condition: rows and a summary but no base table give "101". exports_ is
  // left out because it is set only in the constructor and cannot change between renders.
  const std::string state = std::to_string(rows) + std::to_string(base) + std::to_string(summary);
  if (state == tilesState_ && !tiles_.get_children().empty())
    return;
  tilesState_ = state;
  for (Gtk::Widget* child : tiles_.get_children())
    ui::discardChild(tiles_, *child);
  // A null handler marks a tile whose data is not there yet; the tiles are built again with a
  // handler once the key changes.
  tiles_.add(*Gtk::make_managed<ui::SquareButton>(
      "thermostat", "Heatmaps",
      rows ? std::function<void()>([this] { openHeatmaps(); }) : nullptr));
  tiles_.add(*Gtk::make_managed<ui::SquareButton>(
      "biotech", "SNP Report",
      base ? std::function<void()>([this] { openSnpReport(); }) : nullptr));
  tiles_.add(*Gtk::make_managed<ui::SquareButton>(
      "picture_as_pdf", "Category Breakdown PDF",
      exports_ && summary ? std::function<void()>([this] {
        scope_.spawn(exports_->generateHolisticSummaryPdf(*this));
      })
                          : nullptr));
  tiles_.add(*Gtk::make_managed<ui::SquareButton>(
      "picture_as_pdf", "Gene/SNP PDF",
      exports_ ? std::function<void()>([this] { scope_.spawn(exports_->generatePdfReport(*this)); })
               : nullptr));
  // New tiles have no side set yet, and no allocation with a changed width may follow, so they are
  // sized here. Before the first allocation laidOutWidth_ is 0 and the widget's own width is used.
  layoutForWidth(laidOutWidth_ > 0 ? laidOutWidth_ : get_allocated_width());
  tiles_.show_all();
}

void TraitReportScreen::renderSection() {
  const TraitReportResults& results = data_->results();
  // The key holds the mode, then each section's title and content size in bytes. A loaded summary
  // with one section "Diet" of 120 bytes gives "summary\nDiet\t120".
  std::string state = showGeneTable_ ? "table" : results.summaryLoading ? "loading" : "summary";
  for (const SummarySection& summarySection : results.summarySections)
    state += "\n" + summarySection.title + "\t" + std::to_string(summarySection.content.size());
  if (showGeneTable_) {
    // The table widget is created once and kept while the table is shown, so a data change
    // refreshes it in place instead of replacing it.
    if (geneTable_ == nullptr) {
      for (Gtk::Widget* child : section_.get_children())
        ui::discardChild(section_, *child);
      geneTable_ = Gtk::make_managed<GeneTableView>(*data_, [this](const json::Json& row) {
        // The explanations are looked up at the time of the click, so those that arrive after the
        // table was built are included.
        showGeneDetailsDialog(*this, row, kColumnDisplayNames, data_->results().geneExplanations);
      });
      section_.pack_start(*geneTable_, false, false);
    }
    geneTable_->setAccordion(accordionView_);
    geneTable_->refresh();
    // A key that starts with "table" never equals a summary key, so going back to the summary
    // always rebuilds the section.
    sectionState_ = state;
    return;
  }
  if (state == sectionState_)
    return;
  sectionState_ = state;
  // The loop below discards the table widget along with the rest, so the pointer is cleared to
  // make the next switch create a new one.
  geneTable_ = nullptr;
  for (Gtk::Widget* child : section_.get_children()) {
    // summaryLoading_ and noSummary_ are members of the screen and get packed again later, so they
    // are only taken out; the other children were made for one drawing and are discarded.
    if (child != &summaryLoading_ && child != &noSummary_)
      ui::discardChild(section_, *child);
    else
      section_.remove(*child);
  }
  if (results.summaryLoading) {
    section_.pack_start(summaryLoading_, false, false);
    summaryLoading_.set_size_request(-1, 200);
    summaryLoading_.show();
    return;
  }
  if (results.summarySections.empty()) {
    section_.pack_start(noSummary_, false, false);
    noSummary_.show();
    return;
  }
  auto* list = Gtk::make_managed<ui::ExpanderList>();
  list->set_name("summary-sections");
  for (const SummarySection& summarySection : results.summarySections) {
    // The entry's callback keeps its own copy of the text, so it does not depend on results that a
    // later fetch may replace.
    list->addEntry(summarySection.title, [this, content = summarySection.content] {
      auto* view = Gtk::make_managed<ui::MarkdownView>();
      view->setMarkdown(content);
      view->setLinkHandler([this](const ui::MarkdownDocument::Link& link) {
        const auto url = http::parseUrl(link.destination);
        // Only http and https addresses are passed on, and only when the opener of the screen
        // supplied openUrl; other links do nothing.
        if (url && (url->scheme == "http" || url->scheme == "https") && context_.openUrl)
          scope_.spawn(context_.openUrl(*this, link.destination));
      });
      view->show();
      return view;
    });
  }
  section_.pack_start(*list, false, false);
  list->show_all();
}

// Brings every part of the page in line with the current state. It may be called at any time:
// before the first mapping it does nothing, and on_map() draws whatever has changed by then.
void TraitReportScreen::render() {
  if (!started_)
    return;
  const ReportRequestState& state = controller_->state();
  renderAppBar();
  if (state.checkingActive) {
    body_.set_visible_child("loading");
    return;
  }
  body_.set_visible_child("page");
  const bool shows = controller_->showsReport();
  requestCard_.update();
  // The V2 offer is for users who have a V1 report, no V2 report on show and no request under way
  // here.
  promotion_.set_visible(!shows && state.hasV1Report && !controller_->inProgressHere());
  tiles_.set_visible(shows);
  if (shows)
    renderTiles();
  // Without gene rows there is no table to switch to, so the switch stays hidden even though the
  // report is shown.
  switch_.set_visible(shows && !data_->results().geneRows.empty());
  switch_.setSelected(showGeneTable_ ? 1 : 0);
  section_.set_visible(shows);
  if (shows)
    renderSection();
}

}  // namespace ov
