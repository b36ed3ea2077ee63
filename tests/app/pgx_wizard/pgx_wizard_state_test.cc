// The wizard's immutable state: history, crumbs and the states the crumbs return to.
#include "app/pgx_wizard/pgx_wizard_state.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using Crumbs = std::vector<std::string>;

// Builds wizard states as values and checks the history and crumbs that come with them. A change
// never alters a state in place: copyWith() lays the given fields over a copy, pushState() adds
// the current state to the history of the next one, and goBack() and stateForCrumb() hand earlier
// states back. Crumbs follow from the path and the selections, so they change with a copy even
// when nothing is pushed. A forward step needs both the copy and the push, which this helper
// joins.
PgxWizardState pushed(const PgxWizardState& from, const PgxWizardState::Changes& changes) {
  return from.pushState(from.copyWith(changes));
}

TEST(PgxWizardStateTest, StartsWithOneCrumbAndNoWayBack) {
  const PgxWizardState& start = PgxWizardState::initial();
  EXPECT_EQ(start.breadcrumbs(), Crumbs{"PGx Search"});
  EXPECT_FALSE(start.canGoBack());
  // Going back with an empty history is allowed and gives the starting state again.
  const PgxWizardState back = start.goBack();
  EXPECT_EQ(back.currentStep(), PgxWizardStep::topLevelQuestion);
  EXPECT_EQ(back.breadcrumbs(), start.breadcrumbs());
  EXPECT_FALSE(back.canGoBack());
}

TEST(PgxWizardStateTest, CrumbsFollowPathsAndSelections) {
  const PgxWizardState& s = PgxWizardState::initial();
  using P = PgxExplorationPath;
  // A selection adds a crumb only where its path uses it: the top 250 case ignores the selected
  // drug, and the condition case shows "Pain" although a drug is set too.
  const struct {
    const char* name;
    PgxWizardState::Changes changes;
    Crumbs crumbs;
  } cases[] = {
      {"drugs", {.explorationPath = P::drugs}, {"PGx Search", "Drugs"}},
      {"by name",
       {.explorationPath = P::drugs, .drugPath = PgxDrugPath::searchByName},
       {"PGx Search", "Drugs", "By Name"}},
      {"by name chosen",
       {.explorationPath = P::drugs,
        .drugPath = PgxDrugPath::searchByName,
        .selectedDrug = "Codeine"},
       {"PGx Search", "Drugs", "By Name", "Codeine"}},
      {"top 250",
       {.explorationPath = P::drugs, .drugPath = PgxDrugPath::top250Rx, .selectedDrug = "x"},
       {"PGx Search", "Drugs"}},
      {"all enzymes",
       {.explorationPath = P::enzymes, .enzymePath = PgxEnzymePath::viewAllEnzymes},
       {"PGx Search", "Enzymes", "All Enzymes"}},
      {"by enzyme",
       {.explorationPath = P::enzymes,
        .enzymePath = PgxEnzymePath::searchByEnzyme,
        .selectedEnzyme = "TPMT"},
       {"PGx Search", "Enzymes", "By Enzyme", "TPMT"}},
      {"alert by condition uses the condition",
       {.explorationPath = P::alerts,
        .alertPath = PgxAlertPath::alertByCondition,
        .selectedDrug = "Codeine",
        .selectedCondition = "Pain"},
       {"PGx Search", "Alerts", "By Condition", "Pain"}},
      {"hla",
       {.explorationPath = P::alerts, .alertPath = PgxAlertPath::hlaAllergyAssociations},
       {"PGx Search", "Alerts", "HLA Allergy Associations"}},
      {"all alerts",
       {.explorationPath = P::alerts, .alertPath = PgxAlertPath::viewAllAlerts},
       {"PGx Search", "Alerts", "All Drug Alerts"}},
      {"common",
       {.explorationPath = P::alerts, .alertPath = PgxAlertPath::commonPgxAlerts},
       {"PGx Search", "Alerts", "Common PGx Alerts"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(s.copyWith(c.changes).breadcrumbs(), c.crumbs) << c.name;
}

TEST(PgxWizardStateTest, CrumbsReturnToTheStatesThatLedHere) {
  const PgxWizardState drugs =
      pushed(PgxWizardState::initial(), {.currentStep = PgxWizardStep::secondaryQuestion,
                                         .explorationPath = PgxExplorationPath::drugs});
  const PgxWizardState byName = pushed(drugs, {.drugPath = PgxDrugPath::searchByName});
  const PgxWizardState chosen =
      pushed(byName, {.currentStep = PgxWizardStep::resultsView, .selectedDrug = "Codeine"});
  // Three pushes leave three earlier states: the initial one, drugs and byName.
  ASSERT_EQ(chosen.history().size(), 3u);

  const auto crumb2 = chosen.stateForCrumb(2);
  ASSERT_TRUE(crumb2);
  EXPECT_EQ(crumb2->breadcrumbs(), (Crumbs{"PGx Search", "Drugs", "By Name"}));
  // The state behind a crumb comes back with the history it had at that time, here the initial
  // state and drugs, so going back from it still works.
  EXPECT_EQ(crumb2->history().size(), 2u);
  const auto crumb1 = chosen.stateForCrumb(1);
  ASSERT_TRUE(crumb1);
  EXPECT_EQ(crumb1->breadcrumbs(), (Crumbs{"PGx Search", "Drugs"}));
  const auto crumb0 = chosen.stateForCrumb(0);
  ASSERT_TRUE(crumb0);
  EXPECT_FALSE(crumb0->canGoBack());
  EXPECT_FALSE(chosen.stateForCrumb(3).has_value());  // the current state is never searched

  EXPECT_EQ(chosen.goBack().breadcrumbs(), byName.breadcrumbs());
  // One step back from 3 earlier states leaves 2, the same as returning by crumb 2.
  EXPECT_EQ(chosen.goBack().history().size(), 2u);
}

TEST(PgxWizardStateTest, PushIgnoresTheHistoryThePushedStateCarried) {
  // A push without changes still counts, so this state carries two earlier ones.
  const PgxWizardState deep = pushed(pushed(PgxWizardState::initial(), {}), {});
  const PgxWizardState next = PgxWizardState::initial().pushState(
      deep.copyWith({.explorationPath = PgxExplorationPath::alerts}));
  // The new history is that of the state being pushed from plus that state itself: 0 + 1 = 1. The
  // two entries carried by the argument are dropped, and only its fields are taken over.
  EXPECT_EQ(next.history().size(), 1u);
  EXPECT_EQ(next.explorationPath(), PgxExplorationPath::alerts);
}

TEST(PgxWizardStateTest, CopyWithKeepsWhatIsLeftOut) {
  const PgxWizardState a = PgxWizardState::initial().copyWith({.selectedDrug = "Codeine"});
  // A nullopt means "leave as it is", the same as not naming the field, so copyWith() cannot clear
  // a selection this way and "Codeine" stays.
  const PgxWizardState b = a.copyWith({.selectedDrug = std::nullopt, .selectedEnzyme = "TPMT"});
  EXPECT_EQ(b.selectedDrug(), "Codeine");
  EXPECT_EQ(b.selectedEnzyme(), "TPMT");
}

}  // namespace
}  // namespace ov
