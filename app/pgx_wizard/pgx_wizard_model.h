#pragma once

#include <sigc++/signal.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_data_service.h"
#include "app/pgx_wizard/pgx_wizard_state.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// The result view that the current wizard state shows.
enum class PgxResultView { enzymeSummary, alertDrugSummary, hlaTable, commonAlerts, resultsTable };

// A transient message at the bottom of the wizard.
struct PgxMessage {
  enum class Kind { fallback, warning, plain };
  Kind kind = Kind::plain;
  std::string text;
};

// The wizard screen without widgets: the loading of the genome's table, the current wizard state
// and its history, every selection handler, back, crumbs and start-over.
class PgxWizardModel {
 public:
  struct State {
    PgxWizardState wizard = PgxWizardState::initial();
    bool isLoading = true;
    PgxDataError dataError = PgxDataError::none;
    std::optional<std::string> errorMessage;
    // What the results table shows; a new list object for every selection.
    std::shared_ptr<const PgxRecordList> currentRecords = std::make_shared<const PgxRecordList>();
    std::shared_ptr<const HlaAllergyList> hlaAssociations =
        std::make_shared<const HlaAllergyList>();
    std::vector<MatchedCommonAlert> commonAlerts;
    bool isLoadingHla = false;
    bool isLoadingCommonAlerts = false;
    bool showCards = false;
    std::string selectorFilter;
    std::string resultsFilter;
  };

  PgxWizardModel(std::string custID, PgxFileSource& files, CommonPgxAlertsService& commonAlerts,
                 std::string supportAddress);

  const std::string& custID() const { return custID_; }
  const State& state() const { return state_; }
  const PgxDataService& data() const { return data_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const PgxMessage&)>& signal_message() { return message_; }
  // Back at the first question: the screen closes.
  sigc::signal<void()>& signal_close() { return close_; }
  // The selector's filter field is to be emptied.
  sigc::signal<void()>& signal_selector_cleared() { return selectorCleared_; }

  // Loads the genome's table (also the action of "Retry").
  void loadData();

  void navigateToPath(PgxExplorationPath path);
  void selectDrugPath(PgxDrugPath path);
  void selectTop250Rx();
  void selectEnzymePath(PgxEnzymePath path);
  void selectEnzyme(const std::string& gene);
  void selectAlertPath(PgxAlertPath path);
  void selectViewAllAlerts();
  void selectDrug(const std::string& name);
  void selectCondition(const std::string& name);
  void selectDrugFromAlertSummary(const AlertDrugSummary& summary);
  void selectHlaAllergyAssociations();
  void selectCommonPgxAlerts();

  void goBack();
  void goToCrumb(std::size_t index);
  void restart();
  void toggleCards();
  void setSelectorFilter(std::string text);
  void setResultsFilter(std::string text);

  // The result view of the current state (meaningful at the results step).
  PgxResultView resultView() const;
  // The title bar's "Start Over" action: everywhere but the first question.
  bool showsStartOver() const;
  // The card/table toggle: on the results table only.
  bool showsViewToggle() const;

 private:
  async::Task<void> load();
  async::Task<void> loadHla();
  async::Task<void> loadCommonAlerts();
  void push(const PgxWizardState::Changes& changes);
  void pushWithRecords(const PgxWizardState::Changes& changes, PgxRecordList records);
  void clearFilters();
  void fallbackMessage(const std::string& name);

  std::string custID_;
  PgxDataService data_;
  State state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const PgxMessage&)> message_;
  sigc::signal<void()> close_;
  sigc::signal<void()> selectorCleared_;
  async::TaskScope scope_{"PgxWizard"};
};

}  // namespace ov
