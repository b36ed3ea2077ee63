#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ov {

enum class PgxWizardStep { topLevelQuestion, secondaryQuestion, resultsView };
enum class PgxExplorationPath { none, drugs, enzymes, alerts };
enum class PgxDrugPath { none, searchByName, searchByCondition, top250Rx };
enum class PgxEnzymePath { none, viewAllEnzymes, searchByEnzyme };
enum class PgxAlertPath {
  none,
  alertByDrug,
  alertByCondition,
  hlaAllergyAssociations,
  viewAllAlerts,
  commonPgxAlerts
};

// Where the user stands in the wizard, with the states that led here (oldest first). Never
// changed in place: every answer makes a new state.
class PgxWizardState {
 public:
  // The fields copyWith replaces; an absent one keeps the old value.
  struct Changes {
    std::optional<PgxWizardStep> currentStep;
    std::optional<PgxExplorationPath> explorationPath;
    std::optional<PgxDrugPath> drugPath;
    std::optional<PgxEnzymePath> enzymePath;
    std::optional<PgxAlertPath> alertPath;
    std::optional<std::string> selectedDrug;
    std::optional<std::string> selectedCondition;
    std::optional<std::string> selectedEnzyme;
    std::optional<std::vector<std::shared_ptr<const PgxWizardState>>> history;
  };

  // The start: the first question, every path none, no selection, no history.
  static const PgxWizardState& initial();

  PgxWizardStep currentStep() const { return currentStep_; }
  PgxExplorationPath explorationPath() const { return explorationPath_; }
  PgxDrugPath drugPath() const { return drugPath_; }
  PgxEnzymePath enzymePath() const { return enzymePath_; }
  PgxAlertPath alertPath() const { return alertPath_; }
  const std::optional<std::string>& selectedDrug() const { return selectedDrug_; }
  const std::optional<std::string>& selectedCondition() const { return selectedCondition_; }
  const std::optional<std::string>& selectedEnzyme() const { return selectedEnzyme_; }
  const std::vector<std::shared_ptr<const PgxWizardState>>& history() const { return history_; }

  PgxWizardState copyWith(const Changes& changes) const;
  // `next` with this state's history plus this state; the history `next` carried is dropped.
  PgxWizardState pushState(const PgxWizardState& next) const;
  // The last history entry as it was; this state when there is none.
  PgxWizardState goBack() const;
  bool canGoBack() const { return !history_.empty(); }
  // "PGx Search", then the path's crumbs and the selection.
  std::vector<std::string> breadcrumbs() const;
  // The state to return to from crumb `index`, or none.
  std::optional<PgxWizardState> stateForCrumb(std::size_t index) const;

 private:
  PgxWizardStep currentStep_ = PgxWizardStep::topLevelQuestion;
  PgxExplorationPath explorationPath_ = PgxExplorationPath::none;
  PgxDrugPath drugPath_ = PgxDrugPath::none;
  PgxEnzymePath enzymePath_ = PgxEnzymePath::none;
  PgxAlertPath alertPath_ = PgxAlertPath::none;
  std::optional<std::string> selectedDrug_;
  std::optional<std::string> selectedCondition_;
  std::optional<std::string> selectedEnzyme_;
  std::vector<std::shared_ptr<const PgxWizardState>> history_;
};

}  // namespace ov
