/*
 * Draws one report screen from the state its model holds, and sends the user's commands back to
 * that model. The model starts when the screen is first mapped; its change signal redraws the app
 * bar and body, while a query change refills just the panel view. The body is a stack of a spinner
 * and a scrolled column, and the column is rebuilt when the outcome or the report changes. Button
 * commands that can trigger such a rebuild are put off to an idle callback. Failures while drawing
 * end as an error card, either in the panel's slot or in place of the whole column.
 */
#include "app/legacy_reports/legacy_report_screen.h"

#include <glibmm/exception.h>
#include <glibmm/main.h>
#include <gtkmm/expander.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>
#include <sigc++/adaptors/track_obj.h>

#include <exception>

#include "app/genome_explorer/genome_link_suppress.h"
#include "app/l10n/localization_scope.h"
#include "app/legacy_reports/report_disclaimer.h"
#include "app/legacy_reports/widgets/citation_link.h"
#include "app/legacy_reports/widgets/imputation_prompt_card.h"
#include "app/legacy_reports/widgets/report_card.h"
#include "app/legacy_reports/widgets/report_palette.h"
#include "app/legacy_reports/widgets/report_text_style.h"
#include "platform/log/log.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/error_card.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

const char* const kShowFailedTitle = "We couldn't show this report";
const char* const kShowFailed = "Something went wrong while showing this report. Please try again.";

// The developer's account of a failure, for the log.
std::string describeFailure(std::exception_ptr failure) {
  // Rethrowing is the way to get at the type behind an exception_ptr. Glib::Exception needs its
  // own handler because it does not derive from std::exception in this gtkmm generation.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (const Glib::Exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of unknown type";
  }
}

// The label is managed, so the container it is packed into owns it. The caller may still adjust it
// through the reference, as the meta line and the disclaimer do.
Gtk::Label& smallGreyLabel(const std::string& text) {
  auto* label = Gtk::manage(new Gtk::Label(text));
  label->set_xalign(0);
  label->set_line_wrap(true);
  ui::setWidgetCss(*label, ReportTextStyle{.size = 12, .color = report_colors::slate}.css());
  return *label;
}

Gtk::Widget& sampleBanner() {
  auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 10));
  row->set_name("sample-banner");
  ui::setWidgetCss(*row, "background-color: " + ui::palette::kAmberPale.css() +
                             "; border: 1px solid " + ui::palette::kAmber.css() +
                             "; border-radius: 12px; padding: 12px;");
  auto* flask = Gtk::manage(new ui::Icon("science", 20, ui::palette::kOrangeDark));
  flask->set_valign(Gtk::ALIGN_START);
  row->pack_start(*flask, Gtk::PACK_SHRINK);
  auto* text = Gtk::manage(new Gtk::Label(
      "Sample report: real panel content with made-up genotypes. It is not anyone's DNA."));
  text->set_xalign(0);
  text->set_line_wrap(true);
  ui::setWidgetCss(*text, ReportTextStyle{.size = 13}.css());
  row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
  row->set_margin_bottom(12);
  return *row;
}

// Starts collapsed, with the count in the title so the length is known before opening. Each
// citation is prefixed with its rank: rank 3 gives "#3 ", and a reference parsed without a rank
// shows "#0 ". The card gets no padding of its own because the expander's CSS supplies it.
Gtk::Widget& referencesCard(const std::vector<LegacyReference>& references,
                            const desktop::Launcher& launcher) {
  auto* expander = Gtk::manage(new Gtk::Expander());
  expander->set_name("references");
  auto* title =
      Gtk::manage(new Gtk::Label("References (" + std::to_string(references.size()) + ")"));
  ui::setWidgetCss(*title, ReportTextStyle{.weight = 600}.css());
  expander->set_label_widget(*title);
  expander->set_expanded(false);
  auto* list = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  list->set_margin_start(16);
  list->set_margin_end(16);
  list->set_margin_bottom(12);
  for (const LegacyReference& reference : references) {
    list->pack_start(*Gtk::manage(new CitationLink(reference.citation, launcher,
                                                   "#" + std::to_string(reference.rank) + " ")),
                     Gtk::PACK_SHRINK);
  }
  expander->add(*list);
  ui::setWidgetCss(*expander, "padding: 12px 16px;");
  auto* card = Gtk::manage(new ReportCard(*expander, 0));
  card->set_name("references-card");
  card->set_margin_top(16);
  return *card;
}

}  // namespace

// options_ is declared first, so the initialisers after it read the moved-in member and not the
// emptied parameter. The search callback uses model_, which is built last; it must not fire before
// construction reaches that point.
LegacyReportScreen::LegacyReportScreen(LegacyReportScreenOptions options,
                                       const desktop::Launcher& launcher)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      options_(std::move(options)),
      launcher_(launcher),
      appBar_(options_.title),
      search_(options_.searchHint, [this](const ReportQuery& query) { model_->setQuery(query); }),
      viewSlot_(Gtk::ORIENTATION_VERTICAL),
      model_(std::make_unique<LegacyReportScreenModel>(options_.source, options_.sampleSource,
                                                       options_.pdfBuilder, options_.pdfFileName,
                                                       options_.deliver)) {
  ui::addClasses(*this, {"ov-page"});
  set_name("legacy-report-screen");
  pack_start(appBar_, Gtk::PACK_SHRINK);

  auto* spinner = Gtk::manage(new Gtk::Spinner());
  ui::setAccessibleName(*spinner, "Loading");
  spinner->set_size_request(32, 32);
  spinner->set_halign(Gtk::ALIGN_CENTER);
  spinner->set_valign(Gtk::ALIGN_CENTER);
  spinner->start();
  body_.add(*spinner, "loading");
  column_.set_margin_start(16);
  column_.set_margin_end(16);
  column_.set_margin_top(12);
  column_.set_margin_bottom(32);
  column_.set_hexpand(true);
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(column_);
  body_.add(scroller_, "content");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  search_.set_margin_bottom(12);

  model_->signal_changed().connect(sigc::mem_fun(*this, &LegacyReportScreen::render));
  model_->signal_query_changed().connect(
      sigc::mem_fun(*this, &LegacyReportScreen::renderPanelView));
  model_->signal_message().connect(sigc::mem_fun(*this, &LegacyReportScreen::showMessage));
  // Watching starts once model_ exists, because the callback redraws the app bar and that reads
  // the model's state. The unreachable text is just stored here and appears the next time the
  // failure card is built.
  LocalizationScope::watch(appBar_, [this](const AppLocalizations& catalogue) {
    askLabel_ = catalogue.askAboutThisReport();
    savingPdfLabel_ = catalogue.a11ySavingPdf();
    unreachableLabel_ = catalogue.profNetworkError();
    renderAppBar();
  });
  // Children have to be shown before render(), since a Gtk::Stack does not switch to a child that
  // is hidden.
  show_all();
  render();
}

LegacyReportScreen::~LegacyReportScreen() {
  // The model's tasks go first, so none of them reaches a half-destroyed screen.
  model_.reset();
}

void LegacyReportScreen::on_map() {
  Gtk::Box::on_map();
  // A widget can be mapped more than once, for example after being hidden and shown again; the
  // flag keeps the model from being started a second time.
  if (!started_) {
    started_ = true;
    model_->start();
  }
}

void LegacyReportScreen::render() {
  // The model renders from inside its tasks: a failure here must reach the person, not the task.
  try {
    renderAppBar();
    renderBody();
  } catch (...) {
    log::debugPrint("Report screen failed: " + describeFailure(std::current_exception()));
    showFailure(kShowFailed);
  }
}

void LegacyReportScreen::showFailure(const std::string& message) {
  // Forgetting the report makes the next render() rebuild the column. Otherwise renderBody could
  // take the same report for already shown and leave this card in place.
  shownReport_ = nullptr;
  for (Gtk::Widget* child : column_.get_children()) {
    ui::discardChild(column_, *child);
  }
  auto* card = Gtk::manage(new ui::ErrorCard(kShowFailedTitle, message));
  card->signal_retry().connect([this] { later(&LegacyReportScreenModel::retry); });
  column_.pack_start(*card, Gtk::PACK_SHRINK);
  column_.show_all();
  body_.set_visible_child("content");
}

// Rebuilds the actions from scratch, so it can be called whenever state or labels change. While a
// PDF is being saved the spinner takes the place of the print action, which also keeps a second
// save from being started there.
void LegacyReportScreen::renderAppBar() {
  appBar_.clearActions();
  const LegacyReportScreenState& state = model_->state();
  if (state.saving) {
    auto* spinner = Gtk::manage(new Gtk::Spinner());
    spinner->set_name("pdf-saving");
    ui::setAccessibleName(*spinner, savingPdfLabel_);
    spinner->set_size_request(20, 20);
    spinner->set_valign(Gtk::ALIGN_CENTER);
    spinner->start();
    appBar_.addActionWidget(*spinner);
  } else if (model_->canSavePdf()) {
    appBar_.addTextAction("print", "Print / PDF",
                          [this] { later(&LegacyReportScreenModel::savePdf); });
  }
  if (options_.onAskAboutReport) {
    appBar_.addTextAction("forum", askLabel_, [this] { options_.onAskAboutReport(); });
  }
}

void LegacyReportScreen::renderBody() {
  using Phase = LegacyReportScreenState::Phase;
  const LegacyReportScreenState& state = model_->state();
  const LegacyReport* report = state.report ? &*state.report : nullptr;
  if (state.phase == Phase::loading) {
    body_.set_visible_child("loading");
    // Cleared so that a report arriving after a reload is drawn even if it sits at the same
    // address as the one before.
    shownReport_ = nullptr;
    return;
  }
  // The comparison is by address, not content. Returning here leaves the search field and panel
  // view untouched when a change concerns something else, such as the saving state in the app bar.
  if (state.phase == Phase::loaded && report == shownReport_) {
    return;
  }
  shownReport_ = report;

  // These two widgets are members reused by later rebuilds, so they are taken out of the column
  // before the loop discards the children made for one rendering.
  if (search_.get_parent() != nullptr) {
    column_.remove(search_);
  }
  if (viewSlot_.get_parent() != nullptr) {
    column_.remove(viewSlot_);
  }
  for (Gtk::Widget* child : column_.get_children()) {
    ui::discardChild(column_, *child);
  }

  if (state.phase == Phase::failed || state.phase == Phase::notReady) {
    ui::ErrorCard* card = nullptr;
    if (state.phase == Phase::failed) {
      // A service that was not reached is said in the user's words, not the network layer's.
      card = Gtk::manage(new ui::ErrorCard("We couldn't load this report",
                                           state.unreachable ? unreachableLabel_ : state.error));
      card->signal_retry().connect([this] { later(&LegacyReportScreenModel::retry); });
    } else {
      card = Gtk::manage(new ui::ErrorCard(
          "The visual report isn't ready for this account yet",
          "Your original report is still available below. The new visual version is being "
          "rolled out panel by panel.",
          "", "hourglass_empty"));
      // The sample is offered for a report that is not ready, not for one that failed to load, and
      // needs a sample source.
      if (model_->hasSample()) {
        auto* button = Gtk::manage(new Gtk::Button());
        auto* inner = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 6));
        inner->pack_start(*Gtk::manage(new ui::Icon("visibility", 18, ui::palette::kTeal)),
                          Gtk::PACK_SHRINK);
        inner->pack_start(*Gtk::manage(new Gtk::Label("View a sample report")), Gtk::PACK_SHRINK);
        button->add(*inner);
        ui::addClasses(*button, {"ov-outlined-button"});
        button->signal_clicked().connect([this] { later(&LegacyReportScreenModel::viewSample); });
        card->addButton(*button);
      }
    }
    column_.pack_start(*card, Gtk::PACK_SHRINK);
  } else {
    // `report` is dereferenced unchecked from here on: the model must hold a report in any phase
    // other than loading, failed and notReady.
    if (report->isSample()) {
      column_.pack_start(sampleBanner(), Gtk::PACK_SHRINK);
    }
    const std::string meta = reportMetaLine(*report);
    if (!meta.empty()) {
      Gtk::Label& line = smallGreyLabel(meta);
      line.set_name("meta-line");
      line.set_margin_bottom(12);
      column_.pack_start(line, Gtk::PACK_SHRINK);
    }
    // The prompt needs a handler to call, a real person's report and the "microarray" variant; if
    // one is missing, no card is added.
    if (options_.onRequestImputation && !report->isSample() && report->variant() == "microarray") {
      column_.pack_start(
          *Gtk::manage(new ImputationPromptCard(*report, options_.onRequestImputation)),
          Gtk::PACK_SHRINK);
    }
    // The search field sits outside viewSlot_, so refilling the slot on a new query does not
    // disturb the field the user is typing in.
    column_.pack_start(search_, Gtk::PACK_SHRINK);
    column_.pack_start(viewSlot_, Gtk::PACK_SHRINK);
    renderPanelView();
    if (!report->references().empty()) {
      column_.pack_start(referencesCard(report->references(), launcher_), Gtk::PACK_SHRINK);
    }
  }

  // Placed after both branches, so the older reports stay reachable when the new one failed or is
  // not ready. The not-ready card's "still available below" refers to this card.
  if (options_.classicReportBuilder) {
    auto* row = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 12));
    row->pack_start(*Gtk::manage(new ui::Icon("picture_as_pdf", 24, ui::palette::kTeal)),
                    Gtk::PACK_SHRINK);
    auto* text =
        Gtk::manage(new Gtk::Label("Original report: PDFs and dynamic tables, unchanged."));
    text->set_xalign(0);
    text->set_line_wrap(true);
    row->pack_start(*text, Gtk::PACK_EXPAND_WIDGET);
    auto* open = Gtk::manage(new Gtk::Button("Open"));
    ui::addClasses(*open, {"ov-text-button"});
    open->set_valign(Gtk::ALIGN_CENTER);
    open->signal_clicked().connect([this] {
      // The navigator is looked up at the click, when the screen sits in its window. With no
      // navigator, or a builder that returns null, the click does nothing.
      ui::Navigator* navigator = ui::Navigator::of(*this);
      if (navigator != nullptr) {
        if (Gtk::Widget* page = options_.classicReportBuilder(*this)) {
          page->show();
          navigator->push(*page);
        }
      }
    });
    row->pack_start(*open, Gtk::PACK_SHRINK);
    auto* card = Gtk::manage(new ReportCard(*row, 16));
    card->set_name("older-reports-card");
    card->set_margin_top(16);
    column_.pack_start(*card, Gtk::PACK_SHRINK);
  }

  Gtk::Label& disclaimer = smallGreyLabel(kReportDisclaimer);
  disclaimer.set_margin_top(20);
  column_.pack_start(disclaimer, Gtk::PACK_SHRINK);
  column_.show_all();
  body_.set_visible_child("content");
}

// Refills the slot alone, both as part of renderBody and on each query change. With no report or
// no view builder the slot is left empty.
void LegacyReportScreen::renderPanelView() {
  for (Gtk::Widget* child : viewSlot_.get_children()) {
    ui::discardChild(viewSlot_, *child);
  }
  const LegacyReportScreenState& state = model_->state();
  if (!state.report || !options_.viewBuilder) {
    return;
  }
  Gtk::Widget* view = nullptr;
  bool failed = false;
  // Caught here and not left to render(), whose handler would replace the whole column. A query
  // change also reaches this method without passing through render().
  try {
    view = options_.viewBuilder(*this, *state.report, state.query);
  } catch (const std::exception& e) {
    // A document field of the wrong kind fails the panel's rules; the rest of the screen stays.
    log::debugPrint(std::string("Report view failed: ") + e.what());
    view = Gtk::manage(new ui::ErrorCard(kShowFailedTitle, e.what(), ""));
    failed = true;
  } catch (...) {
    log::debugPrint("Report view failed: " + describeFailure(std::current_exception()));
    view = Gtk::manage(new ui::ErrorCard(kShowFailedTitle, kShowFailed, ""));
    failed = true;
  }
  // render() draws the app bar before the body, so by now it may already offer the print action.
  // The model is told first, then the bar is drawn again from its answer.
  if (failed) {
    // No PDF is offered for a report that could not be shown.
    model_->reportUnreadable();
    renderAppBar();
  }
  if (view == nullptr) {
    return;
  }
  // Sample genotypes are made up, so the view is wrapped before it is packed. An error card
  // standing in for the view is wrapped too.
  if (state.report->isSample()) {
    view = Gtk::manage(new GenomeLinkSuppress(*view));
  }
  viewSlot_.pack_start(*view, Gtk::PACK_SHRINK);
  viewSlot_.show_all();
}

// Takes a pointer to a model method, so retry, savePdf and viewSample share one path. track_obj
// ties the callback to this screen: if the screen is destroyed before the idle call comes, the
// command does not run on a dangling `this`.
void LegacyReportScreen::later(void (LegacyReportScreenModel::*command)()) {
  // A command rebuilds the part of the screen that holds the pressed button: run it after the
  // button's handler has returned.
  Glib::signal_idle().connect_once(
      sigc::track_obj([this, command] { (model_.get()->*command)(); }, *this));
}

// The host is found through the widget tree, so a message that arrives while the screen is in no
// window is logged and not shown. Without a duration in the message, the snackbar keeps its own
// default.
void LegacyReportScreen::showMessage(const LegacyReportScreenModel::Message& message) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr) {
    log::debugPrint("Report screen message with no window: " + message.text);
    return;
  }
  ui::Snackbar snackbar{.text = message.text};
  if (message.duration) {
    snackbar.duration = *message.duration;
  }
  host->show(std::move(snackbar));
}

}  // namespace ov
