/*
 * Turns choices in the wizard into new state values and signals each change, so that the screen
 * can redraw from state() alone. The handlers go through push(), which derives the next wizard
 * state from the current one; those that show records also replace the record list. Several of
 * them read the indexes of data_, so loadData() has to come first. HLA associations and common
 * alerts are fetched only when chosen, in tasks of scope_, with a flag that tells the screen to
 * wait.
 */
#include "app/pgx_wizard/pgx_wizard_model.h"

namespace ov {

PgxWizardModel::PgxWizardModel(std::string custID, PgxFileSource& files,
                               CommonPgxAlertsService& commonAlerts, std::string supportAddress)
    : custID_(std::move(custID)), data_(files, commonAlerts, std::move(supportAddress)) {}

// scope_ is the last member and so is destroyed first, while the state and signals that its tasks
// use still exist.
void PgxWizardModel::loadData() {
  scope_.spawn(load());
}

// Emits twice: first for the loading page, then with the outcome. The old error is cleared before
// the first emission, so a retry doesn't show it again. The wizard state and its history are left
// alone.
async::Task<void> PgxWizardModel::load() {
  state_.isLoading = true;
  state_.dataError = PgxDataError::none;
  state_.errorMessage.reset();
  changed_.emit();
  auto loading = data_.loadPgxData(custID_);
  const PgxDataResult result = co_await loading;
  state_.isLoading = false;
  state_.dataError = result.error;
  state_.errorMessage = result.message;
  changed_.emit();
}

// Only changes the state. The caller emits changed_ once the other fields are set, so a listener
// doesn't see a new step with old records or flags.
void PgxWizardModel::push(const PgxWizardState::Changes& changes) {
  state_.wizard = state_.wizard.pushState(state_.wizard.copyWith(changes));
}

void PgxWizardModel::pushWithRecords(const PgxWizardState::Changes& changes,
                                     PgxRecordList records) {
  push(changes);
  // Views may still hold the previous list, so a new object takes its place instead of the old one
  // being changed.
  state_.currentRecords = std::make_shared<const PgxRecordList>(std::move(records));
  state_.resultsFilter.clear();
  changed_.emit();
}

void PgxWizardModel::navigateToPath(PgxExplorationPath path) {
  push({.currentStep = PgxWizardStep::secondaryQuestion, .explorationPath = path});
  changed_.emit();
}

void PgxWizardModel::selectDrugPath(PgxDrugPath path) {
  push({.currentStep = PgxWizardStep::secondaryQuestion, .drugPath = path});
  changed_.emit();
}

void PgxWizardModel::selectTop250Rx() {
  pushWithRecords({.currentStep = PgxWizardStep::resultsView, .drugPath = PgxDrugPath::top250Rx},
                  data_.indexes().top250RxDrugs());
}

void PgxWizardModel::selectEnzymePath(PgxEnzymePath path) {
  push({.currentStep = path == PgxEnzymePath::viewAllEnzymes ? PgxWizardStep::resultsView
                                                             : PgxWizardStep::secondaryQuestion,
        .enzymePath = path});
  changed_.emit();
}

// The path is set to searchByEnzyme even when the enzyme was picked in the summary of all enzymes.
// With viewAllEnzymes left in place, resultView() would return the summary again.
void PgxWizardModel::selectEnzyme(const std::string& gene) {
  pushWithRecords({.currentStep = PgxWizardStep::resultsView,
                   .enzymePath = PgxEnzymePath::searchByEnzyme,
                   .selectedEnzyme = gene},
                  data_.indexes().recordsByGene(gene));
}

void PgxWizardModel::selectAlertPath(PgxAlertPath path) {
  push({.currentStep = PgxWizardStep::secondaryQuestion, .alertPath = path});
  changed_.emit();
}

void PgxWizardModel::selectViewAllAlerts() {
  push({.currentStep = PgxWizardStep::resultsView, .alertPath = PgxAlertPath::viewAllAlerts});
  changed_.emit();
}

void PgxWizardModel::fallbackMessage(const std::string& name) {
  message_.emit({PgxMessage::Kind::fallback,
                 "No ADR/HLA alerts found for " + name + ". Showing all PGx records."});
}

// Serves both drug searches; the alert path of the current state tells them apart. In an alert
// search, a drug with 0 alert records and 12 records in all gives the 12 and a message; outside
// one, the 12 come without it.
void PgxWizardModel::selectDrug(const std::string& name) {
  const PgxIndexes& indexes = data_.indexes();
  PgxRecordList records;
  bool fallback = false;
  if (state_.wizard.alertPath() == PgxAlertPath::alertByDrug) {
    records = indexes.alertsForDrug(name);
    if (records.empty()) {
      records = indexes.recordsByDrug(name);
      fallback = true;
    }
  } else {
    records = indexes.recordsByDrug(name);
  }
  pushWithRecords({.currentStep = PgxWizardStep::resultsView, .selectedDrug = name},
                  std::move(records));
  if (fallback)
    fallbackMessage(name);
}

// Follows the same rule as selectDrug(). The message is sent even if the fallback list is empty
// too.
void PgxWizardModel::selectCondition(const std::string& name) {
  const PgxIndexes& indexes = data_.indexes();
  PgxRecordList records;
  bool fallback = false;
  if (state_.wizard.alertPath() == PgxAlertPath::alertByCondition) {
    records = indexes.alertsForCondition(name);
    if (records.empty()) {
      records = indexes.recordsByDisease(name);
      fallback = true;
    }
  } else {
    records = indexes.recordsByDisease(name);
  }
  pushWithRecords({.currentStep = PgxWizardStep::resultsView, .selectedCondition = name},
                  std::move(records));
  if (fallback)
    fallbackMessage(name);
}

// Uses the records that came with the summary instead of a lookup; a null list gives an empty
// table. Moving to alertByDrug takes resultView() from the summary to the results table.
void PgxWizardModel::selectDrugFromAlertSummary(const AlertDrugSummary& summary) {
  pushWithRecords({.currentStep = PgxWizardStep::resultsView,
                   .alertPath = PgxAlertPath::alertByDrug,
                   .selectedDrug = summary.drugName},
                  summary.records ? *summary.records : PgxRecordList{});
}

void PgxWizardModel::selectHlaAllergyAssociations() {
  push({.currentStep = PgxWizardStep::resultsView,
        .alertPath = PgxAlertPath::hlaAllergyAssociations});
  // Set before the signal, so the first drawing of this step shows the loading indicator and not
  // the previous associations.
  state_.isLoadingHla = true;
  changed_.emit();
  scope_.spawn(loadHla());
}

async::Task<void> PgxWizardModel::loadHla() {
  auto loading = data_.loadHlaAllergyData(custID_);
  HlaAllergyResult result = co_await loading;
  state_.isLoadingHla = false;
  const bool failed = result.error != PgxDataError::none;
  // A failure or a missing list becomes an empty list, which keeps the pointer non-null for the
  // views.
  state_.hlaAssociations = failed || !result.associations ? std::make_shared<const HlaAllergyList>()
                                                          : result.associations;
  changed_.emit();
  if (failed) {
    message_.emit(
        {PgxMessage::Kind::warning, result.message.value_or("Failed to load HLA allergy data")});
  }
}

void PgxWizardModel::selectCommonPgxAlerts() {
  push({.currentStep = PgxWizardStep::resultsView, .alertPath = PgxAlertPath::commonPgxAlerts});
  state_.isLoadingCommonAlerts = true;
  changed_.emit();
  scope_.spawn(loadCommonAlerts());
}

async::Task<void> PgxWizardModel::loadCommonAlerts() {
  auto matching = data_.getMatchedCommonAlerts();
  std::vector<MatchedCommonAlert> alerts = co_await matching;
  state_.isLoadingCommonAlerts = false;
  state_.commonAlerts = std::move(alerts);
  changed_.emit();
}

// Doesn't emit changed_; goBack(), goToCrumb() and restart() do so after calling it.
void PgxWizardModel::clearFilters() {
  state_.selectorFilter.clear();
  state_.resultsFilter.clear();
  selectorCleared_.emit();
}

void PgxWizardModel::goBack() {
  if (!state_.wizard.canGoBack()) {
    close_.emit();
    return;
  }
  state_.wizard = state_.wizard.goBack();
  clearFilters();
  changed_.emit();
}

void PgxWizardModel::goToCrumb(std::size_t index) {
  std::optional<PgxWizardState> target = state_.wizard.stateForCrumb(index);
  if (!target)
    return;
  // Crumb 0 is a full restart, which also empties the record list; later crumbs keep it.
  if (index == 0) {
    restart();
    return;
  }
  state_.wizard = std::move(*target);
  clearFilters();
  changed_.emit();
}

void PgxWizardModel::restart() {
  state_.wizard = PgxWizardState::initial();
  state_.currentRecords = std::make_shared<const PgxRecordList>();
  clearFilters();
  changed_.emit();
}

void PgxWizardModel::toggleCards() {
  state_.showCards = !state_.showCards;
  changed_.emit();
}

void PgxWizardModel::setSelectorFilter(std::string text) {
  if (text == state_.selectorFilter)
    return;
  state_.selectorFilter = std::move(text);
  changed_.emit();
}

void PgxWizardModel::setResultsFilter(std::string text) {
  if (text == state_.resultsFilter)
    return;
  state_.resultsFilter = std::move(text);
  changed_.emit();
}

// The alert path counts only under the alerts exploration path. There alertByDrug and
// alertByCondition end at the results table, as the drug paths do.
PgxResultView PgxWizardModel::resultView() const {
  const PgxWizardState& w = state_.wizard;
  if (w.explorationPath() == PgxExplorationPath::enzymes &&
      w.enzymePath() == PgxEnzymePath::viewAllEnzymes)
    return PgxResultView::enzymeSummary;
  if (w.explorationPath() == PgxExplorationPath::alerts) {
    if (w.alertPath() == PgxAlertPath::viewAllAlerts)
      return PgxResultView::alertDrugSummary;
    if (w.alertPath() == PgxAlertPath::hlaAllergyAssociations)
      return PgxResultView::hlaTable;
    if (w.alertPath() == PgxAlertPath::commonPgxAlerts)
      return PgxResultView::commonAlerts;
  }
  return PgxResultView::resultsTable;
}

bool PgxWizardModel::showsStartOver() const {
  return state_.wizard.currentStep() != PgxWizardStep::topLevelQuestion;
}

// resultView() also answers resultsTable on question pages, so the step has to be tested as well.
bool PgxWizardModel::showsViewToggle() const {
  return state_.wizard.currentStep() == PgxWizardStep::resultsView &&
         resultView() == PgxResultView::resultsTable;
}

}  // namespace ov
