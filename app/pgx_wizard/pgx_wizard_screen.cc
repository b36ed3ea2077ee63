/*
 * Draws the wizard from the model and turns clicks into calls on it. Each change signal leads to
 * render(), which picks the loading, error or wizard page; on the last, renderStep() builds new
 * widgets only when stepKey() differs from the step on show, and otherwise just updates the
 * results table. Loading starts when the screen is first mapped. later() puts off actions that
 * replace the view they come from. Links and mail are opened by tasks in scope_, through the
 * launcher functions of the context.
 */
#include "app/pgx_wizard/pgx_wizard_screen.h"

#include <glibmm/main.h>
#include <gtkmm/button.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/separator.h>

#include "app/pgx_wizard/pgx_links.h"
#include "app/pgx_wizard/widgets/pgx_alert_drug_summary_view.h"
#include "app/pgx_wizard/widgets/pgx_common_alerts_view.h"
#include "app/pgx_wizard/widgets/pgx_controls.h"
#include "app/pgx_wizard/widgets/pgx_enzyme_summary_view.h"
#include "app/pgx_wizard/widgets/pgx_hla_allergy_table.h"
#include "app/pgx_wizard/widgets/pgx_results_table.h"
#include "app/pgx_wizard/widgets/pgx_style.h"
#include "platform/async/false_on_failure.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/discard_child.h"
#include "ui/icon.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

// The parameter custID is moved from, so the model is built from the member custID_; that member
// has to be declared before model_.
PgxWizardScreen::PgxWizardScreen(std::string custID, std::string title, bool /*unused*/,
                                 const PgxWizardContext& context)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      custID_(std::move(custID)),
      context_(context),
      model_(std::make_unique<PgxWizardModel>(custID_, context.files, context.commonAlerts,
                                              context.supportAddress)),
      appBar_(std::move(title)),
      breadcrumbs_(
          [this](std::size_t index) { later([this, index] { model_->goToCrumb(index); }); },
          [this] { later([this] { model_->restart(); }); }) {
  set_name("pgx-wizard-screen");
  ui::addClasses(*this, {"ov-page"});
  pack_start(appBar_, Gtk::PACK_SHRINK);
  body_.add(loading_, "loading");
  body_.add(errorSlot_, "error");
  wizard_.pack_start(breadcrumbs_, Gtk::PACK_SHRINK);
  wizard_.pack_start(stepSlot_, Gtk::PACK_EXPAND_WIDGET);
  body_.add(wizard_, "wizard");
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all();
  // Has to follow show_all(), which would make the breadcrumb bar visible again.
  breadcrumbs_.hide();
  model_->signal_changed().connect([this] { render(); });
  model_->signal_message().connect([this](const PgxMessage& m) { showMessage(m); });
  model_->signal_close().connect([this] {
    if (ui::Navigator* navigator = ui::Navigator::of(*this))
      navigator->pop();
  });
  // The model starts with isLoading set, so this shows the loading page before the load has begun.
  render();
}

PgxWizardScreen::~PgxWizardScreen() {
  // The model's loads end before the widgets they would update.
  model_.reset();
}

// A widget can be mapped many times, for instance when it is shown again after being hidden;
// started_ keeps the back handler and the load to the first time.
void PgxWizardScreen::on_map() {
  Gtk::Box::on_map();
  if (started_)
    return;
  started_ = true;
  if (ui::Navigator* navigator = ui::Navigator::of(*this)) {
    // The handler gives true when the wizard itself went a step back and false when it has none to
    // go back to. The null test covers a call during destruction, when model_ has been reset.
    navigator->setBackHandler(*this, [this] {
      if (!model_ || !model_->state().wizard.canGoBack())
        return false;
      model_->goBack();
      return true;
    });
  }
  model_->loadData();
}

// Runs the action once, from an idle turn of the main loop. track_obj() ties it to the screen, so
// an action still waiting when the screen is destroyed is dropped.
void PgxWizardScreen::later(std::function<void()> action) {
  // Views are replaced by what they start: never from inside their own signal handlers.
  Glib::signal_idle().connect_once(sigc::track_obj(std::move(action), *this));
}

// Loading outranks an error, and both return before the breadcrumbs and the step are touched.
void PgxWizardScreen::render() {
  if (!model_)
    return;
  renderAppBar();
  const auto& s = model_->state();
  if (s.isLoading) {
    visibleBody_ = "loading";
    body_.set_visible_child("loading");
    return;
  }
  if (s.dataError != PgxDataError::none) {
    // Further changes leave a visible error view as it is. A retry passes through "loading", so a
    // second failure finds visibleBody_ changed and builds the view anew with the new message.
    if (visibleBody_ != "error") {
      for (Gtk::Widget* child : errorSlot_.get_children())
        ui::discardChild(errorSlot_, *child);
      errorSlot_.pack_start(*buildErrorView(), Gtk::PACK_EXPAND_WIDGET);
      errorSlot_.show_all();
    }
    visibleBody_ = "error";
    body_.set_visible_child("error");
    return;
  }
  visibleBody_ = "wizard";
  body_.set_visible_child("wizard");
  breadcrumbs_.setCrumbs(s.wizard.breadcrumbs());
  renderStep();
}

void PgxWizardScreen::renderAppBar() {
  // One bit per fact: 1 for start-over, 2 for the view toggle, 4 for cards. A results table gives
  // 3 and turns into 7 with cards on. Only a different number rebuilds the actions, so typing in a
  // filter leaves the buttons alone.
  const int state = (model_->showsStartOver() ? 1 : 0) + (model_->showsViewToggle() ? 2 : 0) +
                    (model_->state().showCards ? 4 : 0);
  if (state == appBarState_)
    return;
  appBarState_ = state;
  appBar_.clearActions();
  if (model_->showsStartOver()) {
    Gtk::Button& restart = appBar_.addAction("refresh", "Start Over",
                                             [this] { later([this] { model_->restart(); }); });
    restart.set_name("pgx-start-over-action");
  }
  if (model_->showsViewToggle()) {
    const bool cards = model_->state().showCards;
    Gtk::Button& toggle =
        appBar_.addAction(cards ? "table_chart" : "view_agenda", cards ? "Table View" : "Card View",
                          [this] { model_->toggleCards(); });
    toggle.set_name("pgx-view-toggle");
  }
}

// Names what decides which widgets a step needs; equal keys keep the widgets. The filter texts,
// showCards and currentRecords aren't part of it, so typing or toggling doesn't destroy the view
// and its input focus. The history size tells apart equal paths reached at different depths.
std::string PgxWizardScreen::stepKey() const {
  const auto& s = model_->state();
  const PgxWizardState& w = s.wizard;
  std::string key = std::to_string(static_cast<int>(w.currentStep())) + "/" +
                    std::to_string(static_cast<int>(w.explorationPath())) + "/" +
                    std::to_string(static_cast<int>(w.drugPath())) + "/" +
                    std::to_string(static_cast<int>(w.enzymePath())) + "/" +
                    std::to_string(static_cast<int>(w.alertPath())) + "/" +
                    std::to_string(w.history().size());
  if (w.currentStep() != PgxWizardStep::resultsView)
    return key;
  switch (model_->resultView()) {
    case PgxResultView::hlaTable:
      return key + (s.isLoadingHla ? "/loading" : "/hla") +
             std::to_string(reinterpret_cast<std::uintptr_t>(s.hlaAssociations.get()));
    case PgxResultView::commonAlerts:
      // The count alone would miss a new list of equal length, but each load passes through
      // "/loading": the key endings "/common5", "/loading5", "/common5" still give a rebuild at
      // each change.
      return key + (s.isLoadingCommonAlerts ? "/loading" : "/common") +
             std::to_string(s.commonAlerts.size());
    case PgxResultView::resultsTable:
      return key + "/table";
    default:
      return key;
  }
}

void PgxWizardScreen::renderStep() {
  const std::string key = stepKey();
  if (key == shownStepKey_) {
    // Only the results table is updated from here; for other views the pointer is null. The
    // condition and enzyme selectors listen to the model themselves.
    if (resultsTable_ != nullptr) {
      const auto& s = model_->state();
      resultsTable_->update(s.currentRecords, s.wizard, s.showCards, s.resultsFilter);
    }
    return;
  }
  shownStepKey_ = key;
  if (stepView_ != nullptr)
    ui::discardChild(stepSlot_, *stepView_);
  // May point at the view just discarded, so it is cleared before buildStep(), which sets it again
  // only for a results table.
  resultsTable_ = nullptr;
  stepView_ = buildStep();
  stepSlot_.pack_start(*stepView_, Gtk::PACK_EXPAND_WIDGET);
  stepView_->show_all();
  // The first control of the new step takes the focus once it is on the screen, so the keyboard
  // goes on from there.
  Glib::signal_idle().connect_once(
      sigc::track_obj([view = stepView_] { view->child_focus(Gtk::DIR_TAB_FORWARD); }, *stepView_));
}

// The secondary question covers two pages in turn. While the sub-path is none the question itself
// is shown; once it is chosen, the same step shows the selector. Drugs with searchByName, for
// example, give the type-ahead.
Gtk::Widget* PgxWizardScreen::buildStep() {
  const PgxWizardState& w = model_->state().wizard;
  switch (w.currentStep()) {
    case PgxWizardStep::topLevelQuestion:
      return buildTopLevelQuestion();
    case PgxWizardStep::secondaryQuestion:
      switch (w.explorationPath()) {
        case PgxExplorationPath::drugs:
          if (w.drugPath() == PgxDrugPath::searchByName)
            return buildDrugTypeAhead(false);
          if (w.drugPath() == PgxDrugPath::searchByCondition)
            return buildConditionSelector(false);
          return buildDrugQuestion();
        case PgxExplorationPath::enzymes:
          return w.enzymePath() == PgxEnzymePath::none ? buildEnzymeQuestion()
                                                       : buildEnzymeSelector();
        case PgxExplorationPath::alerts:
          if (w.alertPath() == PgxAlertPath::alertByDrug)
            return buildDrugTypeAhead(true);
          if (w.alertPath() == PgxAlertPath::alertByCondition)
            return buildConditionSelector(true);
          return buildAlertQuestion();
        case PgxExplorationPath::none:
          break;
      }
      return buildTopLevelQuestion();
    case PgxWizardStep::resultsView:
      break;
  }
  return buildResultsView();
}

Gtk::Widget* PgxWizardScreen::buildResultsView() {
  const auto& s = model_->state();
  const auto filter = [this](const std::string& text) { model_->setResultsFilter(text); };
  switch (model_->resultView()) {
    case PgxResultView::enzymeSummary: {
      const PgxIndexes& indexes = model_->data().indexes();
      return Gtk::make_managed<PgxEnzymeSummaryView>(
          indexes.workingEnzymes(), indexes.nonWorkingEnzymes(), indexes.unknownEnzymes(),
          [this](const std::string& gene) { later([this, gene] { model_->selectEnzyme(gene); }); });
    }
    case PgxResultView::alertDrugSummary:
      return Gtk::make_managed<PgxAlertDrugSummaryView>(
          model_->data().indexes().alertDrugSummaries(), s.resultsFilter, filter,
          [this](const AlertDrugSummary& summary) {
            // The summary is copied into the action, since the reference may belong to the view
            // that the action replaces.
            later([this, summary] { model_->selectDrugFromAlertSummary(summary); });
          });
    case PgxResultView::hlaTable:
      if (s.isLoadingHla)
        return Gtk::make_managed<ui::LoadingIndicator>();
      return Gtk::make_managed<PgxHlaAllergyTable>(s.hlaAssociations, s.resultsFilter, filter);
    case PgxResultView::commonAlerts: {
      if (s.isLoadingCommonAlerts)
        return Gtk::make_managed<ui::LoadingIndicator>();
      auto* view =
          Gtk::make_managed<PgxCommonAlertsView>(s.commonAlerts, s.resultsFilter, filter,
                                                 [this](const std::string& url) { openLink(url); });
      view->set_margin_start(8);
      view->set_margin_end(8);
      return view;
    }
    case PgxResultView::resultsTable:
      break;
  }
  resultsTable_ =
      Gtk::make_managed<PgxResultsTable>(filter, [this](const std::string& url) { openLink(url); });
  resultsTable_->update(s.currentRecords, s.wizard, s.showCards, s.resultsFilter);
  return resultsTable_;
}

// notFound is shown as data still being prepared, with a button for a support mail; any other
// error gets a Retry button.
Gtk::Widget* PgxWizardScreen::buildErrorView() {
  const auto& s = model_->state();
  const bool notFound = s.dataError == PgxDataError::notFound;
  auto* scroll = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column->set_name("pgx-error-view");
  column->set_halign(Gtk::ALIGN_CENTER);
  column->set_valign(Gtk::ALIGN_CENTER);
  column->set_margin_start(24);
  column->set_margin_end(24);
  column->set_margin_top(24);
  column->set_margin_bottom(24);
  column->set_size_request(std::min(480, 480), -1);
  column->pack_start(
      *Gtk::make_managed<ui::Icon>(notFound ? "hourglass_empty" : "error_outline", 64,
                                   notFound ? ui::palette::kOrange : ui::palette::kRed),
      Gtk::PACK_SHRINK);
  auto* heading = pgx::text(notFound ? "Data Being Prepared" : "Error Loading Data",
                            {.size = 20, .weight = 700, .xalign = 0.5f});
  heading->set_name("pgx-error-heading");
  column->pack_start(*heading, Gtk::PACK_SHRINK);
  auto* message = pgx::text(s.errorMessage.value_or("An unexpected error occurred."),
                            {.size = 14, .colour = ui::palette::kTextGrey, .xalign = 0.5f});
  message->set_justify(Gtk::JUSTIFY_CENTER);
  message->set_name("pgx-error-message");
  column->pack_start(*message, Gtk::PACK_SHRINK);
  auto* action = Gtk::make_managed<Gtk::Button>();
  action->set_name(notFound ? "pgx-contact-support" : "pgx-retry");
  auto* content = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  content->pack_start(
      *Gtk::make_managed<ui::Icon>(notFound ? "email" : "refresh", 20, ui::palette::kWhite),
      Gtk::PACK_SHRINK);
  content->pack_start(
      *pgx::text(notFound ? "Contact Support" : "Retry",
                 {.size = 15, .weight = 600, .colour = ui::palette::kWhite, .wrap = false}),
      Gtk::PACK_SHRINK);
  action->add(*content);
  ui::setAccessibleName(*action, notFound ? "Contact Support" : "Retry");
  // A theme may draw its button background as an image over the colour, hence the background-image
  // of none.
  ui::setWidgetCss(*action,
                   "background-color: " + ui::palette::kTeal.css() +
                       "; background-image: none; border-radius: 8px; padding: 10px 20px;");
  action->set_halign(Gtk::ALIGN_CENTER);
  // The mail leaves this view in place and starts at once; a retry can lead to the view being
  // replaced, so it goes through later().
  if (notFound)
    action->signal_clicked().connect([this] { sendEmail(); });
  else
    action->signal_clicked().connect([this] { later([this] { model_->loadData(); }); });
  column->pack_start(*action, Gtk::PACK_SHRINK);
  column->pack_start(*Gtk::make_managed<Gtk::Separator>(), Gtk::PACK_SHRINK);
  column->pack_start(
      *pgx::text("Legacy Reports",
                 {.size = 15, .weight = 600, .colour = ui::palette::kTextGrey, .xalign = 0.5f}),
      Gtk::PACK_SHRINK);
  column->pack_start(*buildLegacyLinks(), Gtk::PACK_SHRINK);
  scroll->add(*column);
  // The button isn't in a window yet and can't take the focus now, so that waits for an idle turn,
  // and is dropped if the button is destroyed before it.
  Glib::signal_idle().connect_once(sigc::track_obj([action] { action->grab_focus(); }, *action));
  return scroll;
}

// Makes new widgets on each call, as a GTK widget has one parent and the links appear on both the
// first page and the error page. The addresses are copied into the callbacks, which outlive this
// function.
Gtk::Widget* PgxWizardScreen::buildLegacyLinks() {
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  const std::string dynamic = pgx::legacyDynamicSearchUrl(context_.legacyReportsOrigin, custID_);
  const std::string diplotypes = pgx::legacyDiplotypesUrl(context_.legacyReportsOrigin, custID_);
  column->pack_start(
      *Gtk::make_managed<PgxLegacyLinkButton>("Dynamic Search (Legacy)", "Open in browser",
                                              [this, dynamic] { openUrl(dynamic); }),
      Gtk::PACK_SHRINK);
  column->pack_start(
      *Gtk::make_managed<PgxLegacyLinkButton>("Diplotypes (Legacy)", "Open in browser",
                                              [this, diplotypes] { openUrl(diplotypes); }),
      Gtk::PACK_SHRINK);
  return column;
}

void PgxWizardScreen::showMessage(const PgxMessage& message) {
  ui::SnackbarHost* host = ui::SnackbarHost::of(*this);
  if (host == nullptr)
    return;
  ui::Snackbar snackbar{.text = message.text};
  if (message.kind == PgxMessage::Kind::fallback)
    snackbar.background = ui::palette::kTealDark;
  else if (message.kind == PgxMessage::Kind::warning)
    snackbar.background = ui::palette::kOrangeDark;
  host->show(std::move(snackbar));
}

// For the addresses the screen builds itself; true has a failure shown to the user, while
// openLink() stays silent.
void PgxWizardScreen::openUrl(const std::string& url) {
  scope_.spawn(openUrlTask(url, true));
}

void PgxWizardScreen::openLink(const std::string& url) {
  // Addresses from the tables leave the application only as web addresses.
  if (pgx::isWebLink(url))
    scope_.spawn(openUrlTask(url, false));
}

void PgxWizardScreen::sendEmail() {
  // The screen and the address are parameters, not captures: parameters are kept in the
  // coroutine's frame, while captures sit in the lambda object, which is gone after this
  // statement, when the task may still be waiting.
  scope_.spawn([](PgxWizardScreen& screen, std::string url) -> async::Task<void> {
    // Either launcher function may be empty, and calling an empty std::function would throw.
    if (!screen.context_.canOpenUrl || !screen.context_.openUrl)
      co_return;
    auto asking = async::falseOnFailure(screen.context_.canOpenUrl(url));
    if (!co_await asking)
      co_return;
    auto opening = async::falseOnFailure(screen.context_.openUrl(url));
    co_await opening;
  }(*this, pgx::supportMailUrl(context_.supportAddress, custID_)));
}

// url is taken by value, so it stays valid while the task waits, whatever happens to the caller's
// string. opened stays false when there is no launcher, when the address is refused or when
// opening it gives false.
async::Task<void> PgxWizardScreen::openUrlTask(std::string url, bool tellWhenNot) {
  bool opened = false;
  if (context_.canOpenUrl && context_.openUrl) {
    auto asking = async::falseOnFailure(context_.canOpenUrl(url));
    if (co_await asking) {
      auto opening = async::falseOnFailure(context_.openUrl(url));
      opened = co_await opening;
    }
  }
  if (!opened && tellWhenNot)
    showMessage({PgxMessage::Kind::plain, "Could not open " + url});
}

}  // namespace ov
