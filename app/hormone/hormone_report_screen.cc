/*
 * Shows a customer's hormone panel as a GTK page that switches between a loading picture, a
 * request card and the finished report with its tabs. State lives in the report data and the
 * request controller; a change signal from either one runs render(), which reads both afresh and
 * passes the work on to the app bar and tab renderers. The tab renderers compare a stamp of their
 * inputs with the last one and return early when it is equal, so render() can be called freely.
 * User actions set a field such as the selected tab and call render() again. The controller starts
 * on the first mapping, not in the constructor, and the PDF is built in a coroutine owned by the
 * screen's task scope.
 */
#include "app/hormone/hormone_report_screen.h"

#include <gtkmm/expander.h>

#include "app/hormone/gene_interaction_card.h"
#include "app/hormone/hormone_disclaimer_banner.h"
#include "app/hormone/hormone_gene_cards_view.h"
#include "app/hormone/hormone_gene_table_view.h"
#include "app/hormone/hormone_pathways.h"
#include "app/hormone/hormone_report_pdf.h"
#include "app/hormone/hormone_snp_report_screen.h"
#include "app/hormone/hormone_view_parts.h"
#include "app/legacy_reports/legacy_reports_beta.h"
#include "app/legacy_reports/pdf/deliver_report_pdf.h"
#include "app/pathway_patterns/hormone_flow_parts.h"
#include "app/trait_reports/gene_details_dialog.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/http/url_policy.h"
#include "platform/log/log.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/markdown_view.h"
#include "ui/navigator.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

using hormone_views::text;

// Passed to the gene details dialog together with the row, pairing long column titles with shorter
// labels. The last three entries map to themselves.
const ColumnDisplayNames kHormoneColumnDisplayNames = {
    {"Explanation of Effect of Overall Gene Activity", "Explanation"},
    {"Overall Gene Activity", "Activity"},
    {"Non-Pharmaceutical Interventions, Supplements, Herbs, etc", "Non-Pharma"},
    {"Most Relevant Pharmaceutical Interventions", "Pharma"},
    {"Things to Avoid", "Avoid"},
    {"List of item names only for non-pharma items recommended", "Non-Pharma Items"},
    {"List of item names only for pharma items recommended", "Pharma Items"},
    {"Pathway", "Pathway"},
    {"Position", "Position"},
    {"Category", "Category"},
};

// The position here is the tab number used throughout: selectTab(), the child chosen in render()
// and the test for tab 2 in renderAppBar() all depend on this order.
constexpr const char* kTabNames[] = {"Summary", "Pathways", "Gene Table"};

// get_children() returns a separate vector, so discarding a child does not disturb the loop.
void clear(Gtk::Container& box) {
  for (Gtk::Widget* child : box.get_children())
    ui::discardChild(box, *child);
}

// Both settings are needed: xalign places the text within the label, while justify lines up the
// rows of a text that wraps.
Gtk::Label& centred(const std::string& value, const std::string& css) {
  Gtk::Label& label = text(value, css);
  label.set_xalign(0.5);
  label.set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

// A stamp of what a tab shows, so it is rebuilt only when that changed.
std::size_t stampOf(std::initializer_list<std::size_t> parts) {
  // Multiplying before adding makes the order of the parts count. Two gene rows, three SNP rows
  // and the card view give 17*31+2 = 529, then 529*31+3 = 16402, then 16402*31+0 = 508462; with
  // the first two swapped, the second step would give 16432 instead.
  std::size_t stamp = 17;
  for (std::size_t part : parts)
    stamp = stamp * 31 + part;
  return stamp;
}

}  // namespace

// The initializers lean on the order of the fields: the beta flag reads the e-mail and context
// stored before it, the controller is given the data object, and the request card is given the
// controller. Moving one of these fields in the class changes what is ready when the next is
// built.
HormoneReportScreen::HormoneReportScreen(std::string custID, std::string accountType,
                                         std::optional<std::string> userEmail,
                                         HormoneReportContext context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      custID_(std::move(custID)),
      accountType_(std::move(accountType)),
      userEmail_(std::move(userEmail)),
      context_(std::move(context)),
      beta_(userEmail_ && LegacyReportsBeta::isEnabledFor(*userEmail_, context_.settings)),
      data_(std::make_unique<HormoneReportData>(context_.backend)),
      controller_(std::make_unique<ReportRequestController>(ReportRequestPolicy::hormone(), custID_,
                                                            context_.backend,
                                                            context_.activeReports, data_.get())),
      requestCard_(*controller_, accountType_, "Hormone Panel V2") {
  set_name("hormone-report");
  ui::addClasses(*this, {"ov-page"});
  controller_->setClock(context_.clock);
  pack_start(appBar_, false, false);
  pack_start(body_, true, true);
  loadingPicture_.set_halign(Gtk::ALIGN_CENTER);
  loadingPicture_.set_valign(Gtk::ALIGN_CENTER);
  // The stack's child names, here and below, are the strings render() passes to
  // set_visible_child(), so they must be changed together.
  body_.add(loadingPicture_, "loading");

  auto* banner = Gtk::make_managed<HormoneDisclaimerBanner>(true);
  banner->set_margin_start(16);
  banner->set_margin_end(16);
  banner->set_margin_top(12);
  page_.pack_start(*banner, false, false);
  requestCard_.set_margin_start(16);
  requestCard_.set_margin_end(16);
  requestCard_.set_margin_top(16);
  requestCard_.set_margin_bottom(16);
  requestScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  requestScroll_.add(requestCard_);
  page_.pack_start(requestScroll_, true, true);

  // The completed view: actions, tab row, the three tabs.
  auto* actions = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
  // Gives both buttons the same width whatever their texts, so the row keeps its shape when the
  // PDF label changes.
  actions->set_homogeneous(true);
  actions->set_size_request(-1, -1);
  snpButton_.set_name("hormone-snp-report-button");
  pdfButton_.set_name("hormone-pdf-button");
  actions->pack_start(compactAction("biotech", snpButton_), true, true);
  actions->pack_start(compactAction("picture_as_pdf", pdfButton_), true, true);
  snpButton_.signal_clicked().connect([this] { openSnpReport(); });
  pdfButton_.signal_clicked().connect([this] { downloadPdf(); });
  auto* actionColumn = Gtk::make_managed<ui::BoundedWidth>(1.0, 440);
  actionColumn->add(*actions);
  actionColumn->set_margin_start(16);
  actionColumn->set_margin_end(16);
  actionColumn->set_margin_top(12);
  actionColumn->set_margin_bottom(12);
  completed_.pack_start(*actionColumn, false, false);

  auto* tabRow = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  for (int i = 0; i < 3; ++i) {
    Gtk::ToggleButton& button = tabButtons_[static_cast<std::size_t>(i)];
    button.set_label(kTabNames[i]);
    button.set_name("hormone-tab");
    button.set_size_request(100, 40);
    // The signal also fires when render() sets the buttons, hence the flag. A click on the tab
    // already selected switches its button off; selectTab() then runs render(), which switches it
    // on again.
    button.signal_toggled().connect([this, i] {
      if (!updatingTabs_)
        selectTab(i);
    });
    tabRow->pack_start(button, false, false);
  }
  auto* tabScroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  tabScroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  // Makes the scroller as tall as the buttons, since it scrolls only sideways.
  tabScroll->set_propagate_natural_height(true);
  tabScroll->add(*tabRow);
  tabScroll->set_margin_start(16);
  tabScroll->set_margin_end(16);
  completed_.pack_start(*tabScroll, false, false);

  summary_.set_margin_start(16);
  summary_.set_margin_end(16);
  summary_.set_margin_top(16);
  summary_.set_margin_bottom(16);
  summaryScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  summaryScroll_.add(summary_);
  summaryScroll_.set_name("hormone-summary-tab");
  tabs_.add(summaryScroll_, "summary");
  pathways_.set_margin_start(16);
  pathways_.set_margin_end(16);
  pathways_.set_margin_top(16);
  pathways_.set_margin_bottom(16);
  pathwaysScroll_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  pathwaysBound_.add(pathways_);
  pathwaysScroll_.add(pathwaysBound_);
  pathwaysScroll_.set_name("hormone-pathways-tab");
  tabs_.add(pathwaysScroll_, "pathways");
  geneTab_.set_name("hormone-gene-tab");
  tabs_.add(geneTab_, "genes");
  completed_.pack_start(tabs_, true, true);
  page_.pack_start(completed_, true, true);
  body_.add(page_, "page");

  // Both signals lead to the same full render(), so it does not matter whether the request state
  // or the loaded data changes first.
  controller_->signal_changed().connect([this] { render(); });
  data_->signal_changed().connect([this] { render(); });
  data_->signal_message().connect([this](const ReportMessage& m) { showReportMessage(*this, m); });
  attachToScreen(*controller_, *this, "Generate New");
  // show_all() must come before render(): it shows the request card and the finished report alike,
  // and render() then hides the one that does not apply. A GTK stack also switches only to a child
  // that is already shown.
  show_all();
  render();
}

// Cancelling comes first because the spawned tasks use this screen. The controller is then dropped
// by hand while the widgets still exist; as a field declared before them, it would otherwise
// outlive them.
HormoneReportScreen::~HormoneReportScreen() {
  scope_.cancelAll();
  controller_.reset();
}

// A widget is mapped again whenever it comes back into view, so started_ keeps the controller from
// being started twice. The render() beforehand sets visibility anew, which a show_all() by a
// parent would have upset.
void HormoneReportScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  render();
  controller_->start();
}

// An opening fetch counts only when it is for this controller's own report key; one for another
// report leaves the page showing.
bool HormoneReportScreen::loading() const {
  const ReportRequestState& state = controller_->state();
  return state.checkingActive ||
         (state.openingFetch && state.activeReportCustID == controller_->reportKey());
}

// Fills the given button and returns the same one for packing. The PDF button is recognised by its
// address and gets the member label, because render() later changes that text to show progress;
// the other label is never touched again.
Gtk::Widget& HormoneReportScreen::compactAction(const std::string& icon, Gtk::Button& button) {
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  content->set_halign(Gtk::ALIGN_CENTER);
  content->pack_start(*Gtk::make_managed<ui::Icon>(icon, 20, ui::palette::kTeal), false, false);
  Gtk::Label* label = &button == &pdfButton_ ? &pdfLabel_ : Gtk::make_managed<Gtk::Label>();
  label->set_ellipsize(Pango::ELLIPSIZE_END);
  label->set_text(&button == &pdfButton_ ? "Download PDF" : "SNP Report");
  content->pack_start(*label, false, false);
  button.add(*content);
  ui::setWidgetCss(button,
                   "background: #FFFFFF; color: #263238; border: 2px solid "
                   "#008080; border-radius: 12px; padding: 10px 8px;");
  return button;
}

// Expects 0 to 2, in the order of kTabNames. Also called by the takeaway card, so it cannot assume
// that a tab button was pressed.
void HormoneReportScreen::selectTab(int tab) {
  selectedTab_ = tab;
  render();
}

// Resetting the stamp to its starting value marks the gene tab as not built, so the render() that
// follows replaces the cards with the table or the other way round. That call also updates the app
// bar action.
void HormoneReportScreen::setShowTable(bool table) {
  if (showTable_ == table)
    return;
  showTable_ = table;
  geneStamp_ = std::size_t(-1);
  render();
}

// The footer is a function, so a new banner is made whenever the dialog asks for one.
void HormoneReportScreen::openGeneDetails(const json::Json& row) {
  GeneDetailsExtras extras;
  extras.placeAndAvoid = true;
  extras.footer = [] { return Gtk::make_managed<HormoneDisclaimerBanner>(false); };
  showGeneDetailsDialog(*this, row, kHormoneColumnDisplayNames, data_->results().geneExplanations,
                        extras);
}

// Does nothing without a base table key, the same condition under which render() greys out the
// button, or when the screen is not inside a navigator.
void HormoneReportScreen::openSnpReport() {
  const auto& key = data_->results().keys.baseTable;
  if (!key)
    return;
  if (ui::Navigator* navigator = ui::Navigator::of(*this))
    navigator->push(*Gtk::make_managed<HormoneOriginalReportScreen>(*key, context_.backend));
}

// The flag is set before the task is spawned, so a second call returns at once and render()
// already shows the button as disabled. savePdf() clears it.
void HormoneReportScreen::downloadPdf() {
  if (generatingPdf_)
    return;
  generatingPdf_ = true;
  render();
  scope_.spawn(savePdf());
}

async::Task<void> HormoneReportScreen::savePdf() {
  // The window's message area, taken now: the messages reach it after the screen closed too.
  ui::SnackbarHost* messages = ui::SnackbarHost::of(*this);
  const HormoneReportResults& r = data_->results();
  // Copied before the first co_await, because r refers to live data that may change while the PDF
  // is being made. The shared pointer lets the builder below be copied without copying the rows
  // again.
  auto pdfData = std::make_shared<HormonePdfData>(
      HormonePdfData{custID_, r.pathwayAnalysis, r.interactions, r.geneRows, r.snpRows,
                     r.geneExplanations, r.holisticSummary});
  try {
    // Both functions hold copies of what they need from the context and do not capture the screen.
    // The builder receives the page format and hands over the data by value.
    auto delivering = deliverReportPdf(
        [pdfData, context = context_.pdf](pdf::PageFormat format) {
          return buildHormoneReportPdf(*pdfData, format, context);
        },
        kPdfFileName, context_.delivery.folders,
        [open = context_.delivery.open](const std::filesystem::path& file) { return open(file); });
    const DeliveredPdf delivered = co_await delivering;
    if (messages != nullptr)
      messages->show(
          ui::Snackbar{.text = "Saved to " + delivered.path, .duration = std::chrono::seconds(4)});
  } catch (const std::exception& e) {
    // A cancelled task must leave here: it is no failure to report, and the lines after the catch
    // block touch the screen, whose destructor does the cancelling.
    async::rethrowIfCancelled();
    log::debugPrint(std::string("Hormone PDF failed: ") + e.what());
    if (messages != nullptr)
      messages->show(ui::Snackbar{.text = "We couldn't create the PDF. Please try again.",
                                  .duration = std::chrono::seconds(4)});
  }
  // Reached after success and after a reported failure alike, so the button can be used again in
  // both cases.
  generatingPdf_ = false;
  render();
}

// The state is 0 for no action, 1 for cards and 2 for the table; the field starts at -1, so the
// first call always goes through. The action names the view it leads to: with cards showing, the
// state is 1 and the button reads "Table view"; pressing it gives state 2 and "Card view".
void HormoneReportScreen::renderAppBar() {
  const bool toggle =
      controller_->showsReport() && selectedTab_ == 2 && !data_->results().geneRows.empty();
  const int state = toggle ? (showTable_ ? 2 : 1) : 0;
  if (state == appBarState_)
    return;
  appBarState_ = state;
  appBar_.clearActions();
  if (state == 0)
    return;
  appBar_.addAction(showTable_ ? "view_agenda" : "table_chart",
                    showTable_ ? "Card view" : "Table view", [this] { setShowTable(!showTable_); });
}

// Runs from top to bottom with early exits: while loading, only the app bar and the loading
// picture are updated, and without a finished report the tabs are left as they were. The app bar
// comes first so that it is brought up to date on those exits too.
void HormoneReportScreen::render() {
  renderAppBar();
  if (loading()) {
    body_.set_visible_child("loading");
    return;
  }
  body_.set_visible_child("page");
  requestCard_.update();
  const bool completed = controller_->showsReport();
  requestScroll_.set_visible(!completed);
  completed_.set_visible(completed);
  if (!completed)
    return;
  const HormoneReportResults& r = data_->results();
  snpButton_.set_sensitive(r.keys.baseTable.has_value());
  pdfButton_.set_sensitive(!generatingPdf_);
  pdfLabel_.set_text(generatingPdf_ ? "Preparing PDF" : "Download PDF");
  // set_active() emits the toggled signal. Going from tab 0 to tab 2, the loop first switches
  // button 0 off; without the flag its handler would call selectTab(0) and undo the choice.
  updatingTabs_ = true;
  for (int i = 0; i < 3; ++i) {
    Gtk::ToggleButton& button = tabButtons_[static_cast<std::size_t>(i)];
    const bool selected = i == selectedTab_;
    button.set_active(selected);
    ui::setWidgetCss(button, std::string("border: 2px solid #008080; border-radius: 15px; ") +
                                 (selected ? "background: #008080; color: #FFFFFF;"
                                           : "background: #FFFFFF; color: #000000;"));
  }
  updatingTabs_ = false;
  tabs_.set_visible_child(selectedTab_ == 0 ? "summary" : selectedTab_ == 1 ? "pathways" : "genes");
  renderSummary();
  renderPathways();
  renderGeneTable();
}

void HormoneReportScreen::renderSummary() {
  const HormoneReportResults& r = data_->results();
  // The size of the analysis is raised by one so that a present analysis never counts as 0, the
  // value for none. The loading flag is included because, when loading ends without sections, only
  // that flag changes and the indicator must give way to the note.
  const std::size_t stamp =
      stampOf({r.pathwayAnalysis ? r.pathwayAnalysis->dump().size() + 1 : 0, r.interactions.size(),
               r.summarySections.size(), r.loadingSummary ? 1u : 0u, completedShown_ ? 1u : 2u});
  completedShown_ = true;
  if (stamp == summaryStamp_)
    return;
  summaryStamp_ = stamp;
  clear(summary_);
  const json::Json* analysis = r.pathwayAnalysis ? &*r.pathwayAnalysis : nullptr;
  // The takeaway card is for beta users only, and its callback opens tab 1, Pathways. The
  // whole-genome card below does not depend on the beta flag.
  if (analysis != nullptr && beta_) {
    auto* card = Gtk::make_managed<HormoneTakeawayCard>(*analysis, [this] { selectTab(1); });
    card->set_margin_bottom(12);
    summary_.pack_start(*card, false, false);
  }
  if (const auto block = hormoneWgsBlock(analysis)) {
    // The card is packed only once it has been built, so an exception costs just this card and the
    // rest of the summary still appears.
    try {
      auto* card = Gtk::make_managed<HormoneWgsCard>(*block);
      card->set_margin_bottom(24);
      summary_.pack_start(*card, false, false);
    } catch (const std::exception& e) {
      log::debugPrint(std::string("Unreadable whole-genome block: ") + e.what());
    }
  }
  if (!r.interactions.empty()) {
    summary_.pack_start(
        text("Gene Combinations That Stand Out", "font-size: 20px; font-weight: bold;"), false,
        false);
    auto* list = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    list->set_margin_top(16);
    list->set_margin_bottom(24);
    for (const json::Json& interaction : r.interactions)
      list->pack_start(
          *Gtk::make_managed<GeneInteractionCard>(GeneInteraction::fromJson(interaction)), false,
          false);
    summary_.pack_start(*list, false, false);
  }
  if (!r.summarySections.empty()) {
    summary_.pack_start(text("Holistic Summary", "font-size: 20px; font-weight: bold;"), false,
                        false);
    auto* sections = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    sections->set_margin_top(16);
    for (const SummarySection& section : r.summarySections) {
      auto* expander = Gtk::make_managed<Gtk::Expander>(section.title);
      expander->set_name("hormone-summary-section");
      auto* markdown = Gtk::make_managed<ui::MarkdownView>();
      markdown->setMarkdown(section.content);
      markdown->set_margin_start(8);
      markdown->set_margin_end(8);
      markdown->set_margin_top(8);
      markdown->set_margin_bottom(8);
      markdown->setLinkHandler([this](const ui::MarkdownDocument::Link& link) {
        // Only web addresses leave the program.
        const auto url = http::parseUrl(link.destination);
        // openUrl may be empty, so it is tested before use. A mailto: link, for instance, does
        // nothing. The task runs in the screen's scope and is cancelled with it.
        if (url && (url->scheme == "http" || url->scheme == "https") && context_.openUrl)
          scope_.spawn(context_.openUrl(*this, link.destination));
      });
      expander->add(*markdown);
      sections->pack_start(*expander, false, false);
    }
    summary_.pack_start(*sections, false, false);
  } else if (r.loadingSummary) {
    // Shown only while there are no sections yet; sections already present take precedence even if
    // loading is still under way.
    auto* picture = Gtk::make_managed<ui::LoadingIndicator>();
    picture->set_halign(Gtk::ALIGN_CENTER);
    summary_.pack_start(*picture, false, false);
  } else {
    summary_.pack_start(centred("Holistic summary not available", "font-style: italic;"), false,
                        false);
  }
  // New GTK 3 widgets start hidden, so the rebuilt content needs this after each rebuild.
  summary_.show_all();
}

// Chooses between the beta note, the advice to regenerate and the flow view, in that order, so a
// user outside the beta sees the first even when an analysis exists. The stamp of two zeros is
// 17*31*31 = 16337, not the field's initial 0, so the first pass builds the tab in that case too.
void HormoneReportScreen::renderPathways() {
  const HormoneReportResults& r = data_->results();
  const std::size_t stamp =
      stampOf({beta_ ? 1u : 0u, r.pathwayAnalysis ? r.pathwayAnalysis->dump().size() + 1 : 0});
  if (stamp == pathwaysStamp_)
    return;
  pathwaysStamp_ = stamp;
  clear(pathways_);
  if (!beta_) {
    pathways_.pack_start(centred("The hormone pathway view is in beta.", "font-style: italic;"),
                         false, false);
  } else if (!r.pathwayAnalysis) {
    pathways_.pack_start(centred("This report was made before the pathway analysis. Regenerate it "
                                 "to see your hormone flow.",
                                 "font-style: italic;"),
                         false, false);
  } else {
    // If building the view throws, nothing has been packed yet, and the message takes its place.
    try {
      pathways_.pack_start(*Gtk::make_managed<HormoneFlowView>(*r.pathwayAnalysis), false, false);
    } catch (const std::exception& e) {
      log::debugPrint(std::string("Unreadable pathway analysis: ") + e.what());
      pathways_.pack_start(
          centred("This pathway analysis could not be read.", "font-style: italic;"), false, false);
    }
  }
  pathways_.show_all();
}

void HormoneReportScreen::renderGeneTable() {
  const HormoneReportResults& r = data_->results();
  // The SNP rows count here because the cards are built from them as well: if they arrive after
  // the gene rows, the cards are made again.
  const std::size_t stamp = stampOf({r.geneRows.size(), r.snpRows.size(), showTable_ ? 1u : 0u});
  if (stamp == geneStamp_)
    return;
  geneStamp_ = stamp;
  clear(geneTab_);
  const auto onTap = [this](const json::Json& row) { openGeneDetails(row); };
  if (r.geneRows.empty()) {
    Gtk::Label& none = centred("No gene data available", "font-size: 16px; font-style: italic;");
    none.set_margin_top(8);
    geneTab_.pack_start(none, false, false);
  } else if (showTable_) {
    // Unlike the other two tabs, this one is not wrapped in a scrolled window here, so the table
    // or the cards are packed to fill the whole height.
    geneTab_.pack_start(*Gtk::make_managed<HormoneGeneTable>(r.geneRows, onTap), true, true);
  } else {
    geneTab_.pack_start(*Gtk::make_managed<HormoneGeneCards>(r.geneRows, r.snpRows, onTap), true,
                        true);
  }
  geneTab_.show_all();
}

}  // namespace ov
