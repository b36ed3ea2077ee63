/*
 * Holds one position in the wizard as a value and derives the others from it: copyWith alters
 * fields, pushState records the step being left, goBack and stateForCrumb return to a recorded
 * one. Each history entry is a full state with its own shorter history, so going back needs no
 * trimming. stateForCrumb finds its target by trail length, so it depends on how many crumbs
 * breadcrumbs() yields for a state.
 */
#include "app/pgx_wizard/pgx_wizard_state.h"

namespace ov {
namespace {

template <class T>
void keepOr(T& field, const std::optional<T>& change) {
  if (change)
    field = *change;
}

// For fields that are optional themselves. An empty change means keep, so copyWith can set or
// replace a selection but not clear one.
template <class T>
void keepOr(std::optional<T>& field, const std::optional<T>& change) {
  if (change)
    field = change;
}

}  // namespace

// Built on the first call and kept for the program's life, so the reference stays valid.
const PgxWizardState& PgxWizardState::initial() {
  static const PgxWizardState start;
  return start;
}

PgxWizardState PgxWizardState::copyWith(const Changes& changes) const {
  PgxWizardState next = *this;
  keepOr(next.currentStep_, changes.currentStep);
  keepOr(next.explorationPath_, changes.explorationPath);
  keepOr(next.drugPath_, changes.drugPath);
  keepOr(next.enzymePath_, changes.enzymePath);
  keepOr(next.alertPath_, changes.alertPath);
  keepOr(next.selectedDrug_, changes.selectedDrug);
  keepOr(next.selectedCondition_, changes.selectedCondition);
  keepOr(next.selectedEnzyme_, changes.selectedEnzyme);
  keepOr(next.history_, changes.history);
  return next;
}

PgxWizardState PgxWizardState::pushState(const PgxWizardState& next) const {
  PgxWizardState pushed = next;
  pushed.history_ = history_;
  // The entry keeps its own history: with two entries here the pushed state has three, and goBack
  // from it yields this state with two again.
  pushed.history_.push_back(std::make_shared<const PgxWizardState>(*this));
  return pushed;
}

PgxWizardState PgxWizardState::goBack() const {
  return history_.empty() ? *this : *history_.back();
}

std::vector<std::string> PgxWizardState::breadcrumbs() const {
  std::vector<std::string> crumbs{"PGx Search"};
  // Adds the third crumb even before a pick, so "By Name" gives three crumbs without a drug and
  // four with one.
  const auto withSelection = [&crumbs](const char* third, const std::optional<std::string>& pick) {
    crumbs.emplace_back(third);
    if (pick)
      crumbs.push_back(*pick);
  };
  switch (explorationPath_) {
    case PgxExplorationPath::none:
      break;
    case PgxExplorationPath::drugs:
      crumbs.emplace_back("Drugs");
      if (drugPath_ == PgxDrugPath::searchByName)
        withSelection("By Name", selectedDrug_);
      else if (drugPath_ == PgxDrugPath::searchByCondition)
        withSelection("By Condition", selectedCondition_);
      break;
    case PgxExplorationPath::enzymes:
      crumbs.emplace_back("Enzymes");
      if (enzymePath_ == PgxEnzymePath::viewAllEnzymes)
        crumbs.emplace_back("All Enzymes");
      else if (enzymePath_ == PgxEnzymePath::searchByEnzyme)
        withSelection("By Enzyme", selectedEnzyme_);
      break;
    case PgxExplorationPath::alerts:
      crumbs.emplace_back("Alerts");
      switch (alertPath_) {
        case PgxAlertPath::alertByDrug:
          withSelection("By Drug", selectedDrug_);
          break;
        case PgxAlertPath::alertByCondition:
          withSelection("By Condition", selectedCondition_);
          break;
        case PgxAlertPath::hlaAllergyAssociations:
          crumbs.emplace_back("HLA Allergy Associations");
          break;
        case PgxAlertPath::viewAllAlerts:
          crumbs.emplace_back("All Drug Alerts");
          break;
        case PgxAlertPath::commonPgxAlerts:
          crumbs.emplace_back("Common PGx Alerts");
          break;
        case PgxAlertPath::none:
          break;
      }
      break;
  }
  return crumbs;
}

std::optional<PgxWizardState> PgxWizardState::stateForCrumb(std::size_t index) const {
  if (index == 0)
    return initial();
  // Newest first, so the latest of several states with equally long trails wins. Index 1 looks for
  // two crumbs, such as "PGx Search" and "Drugs".
  for (auto it = history_.rbegin(); it != history_.rend(); ++it) {
    if ((*it)->breadcrumbs().size() == index + 1)
      return **it;
  }
  return std::nullopt;
}

}  // namespace ov
