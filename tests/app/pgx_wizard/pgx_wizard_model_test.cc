// The wizard screen's view-model against report files in memory.
#include "app/pgx_wizard/pgx_wizard_model.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using testing::hlaKey;
using testing::pgxFixture;
using testing::pgxKey;

// Runs the view-model on a real event loop over an in-memory file store and checks its state,
// messages and close signal. A test puts files or failure statuses in the store, calls open(),
// which returns once the first load has ended, and then walks the wizard with navigation calls.
// Downloads finish later on the loop, so a test that needs their result waits on a loading flag.
// Holding the store freezes a download midway, which makes the state in between visible.
constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

// The alerts service is built from the store and the clock, so those two are declared before it. A
// model refers to these members and its signal handlers write to the fixture, so it must not
// outlive the fixture. Each test keeps its model in a local variable, which ends first.
class PgxWizardModelTest : public ::testing::Test {
 protected:
  std::unique_ptr<PgxWizardModel> open() {
    auto model = std::make_unique<PgxWizardModel>(kGenome, files_, alerts_, "help@orvanta.test");
    // The handlers are connected before the load starts, so that a message sent during it would be
    // recorded.
    model->signal_message().connect([this](const PgxMessage& m) { messages_.push_back(m); });
    model->signal_close().connect([this] { ++closed_; });
    model->loadData();
    // The wait relies on loadData() raising isLoading before it returns, since the loop would
    // otherwise stop before the load had begun.
    async::runLoopUntil([&] { return !model->state().isLoading; });
    return model;
  }

  testing::FakePgxFiles files_;
  async::FakeClock clock_;
  CommonPgxAlertsService alerts_{files_, clock_};
  std::vector<PgxMessage> messages_;
  // A count and not a flag, so that closing twice would show.
  int closed_ = 0;
};

TEST_F(PgxWizardModelTest, AGenomeWithoutATableIsBeingPrepared) {
  auto model = open();
  // The store is empty here. A missing file has its own error, apart from the loadError that a 503
  // gives in the next test.
  EXPECT_EQ(model->state().dataError, PgxDataError::notFound);
  EXPECT_EQ(model->state().errorMessage,
            "Your PGx data is being prepared. Please contact help@orvanta.test for assistance.");
}

TEST_F(PgxWizardModelTest, RetryLoadsAgainAfterAFailure) {
  files_.putStatus(pgxKey(kGenome), 503, "Service Unavailable");
  auto model = open();
  EXPECT_EQ(model->state().dataError, PgxDataError::loadError);
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  // Holding the store keeps the second load unfinished, so the checks below can see that the old
  // error is gone as soon as the retry starts, not only once it succeeds.
  files_.hold();
  model->loadData();
  EXPECT_TRUE(model->state().isLoading);
  EXPECT_EQ(model->state().dataError, PgxDataError::none);
  files_.release();
  async::runLoopUntil([&] { return !model->state().isLoading; });
  EXPECT_EQ(model->state().dataError, PgxDataError::none);
  EXPECT_FALSE(model->state().errorMessage.has_value());
}

TEST_F(PgxWizardModelTest, BackAtTheFirstQuestionClosesElsewhereItPopsAndClearsFilters) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  auto model = open();
  EXPECT_EQ(model->state().wizard.breadcrumbs().size(), 1u);
  EXPECT_FALSE(model->showsStartOver());
  model->navigateToPath(PgxExplorationPath::enzymes);
  model->selectEnzymePath(PgxEnzymePath::searchByEnzyme);
  model->setSelectorFilter("tp");
  // Three steps back are needed from here: the first drops the enzyme search and its filter text,
  // the second returns to the first question, and only the third, with nothing left to pop,
  // closes.
  model->goBack();
  EXPECT_EQ(model->state().wizard.currentStep(), PgxWizardStep::secondaryQuestion);
  EXPECT_EQ(model->state().wizard.enzymePath(), PgxEnzymePath::none);
  EXPECT_EQ(model->state().selectorFilter, "");
  model->goBack();
  // Reaching the first question does not close the wizard by itself.
  EXPECT_EQ(closed_, 0);
  model->goBack();
  EXPECT_EQ(closed_, 1);
}

TEST_F(PgxWizardModelTest, TheViewToggleIsOnlyOnTheResultsTable) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  files_.put(hlaKey(kGenome), pgxFixture("hla.csv"));
  auto model = open();
  const struct {
    const char* name;
    std::function<void(PgxWizardModel&)> steps;
    bool toggle;
  } cases[] = {
      {"first question", [](PgxWizardModel&) {}, false},
      {"drug question", [](PgxWizardModel& m) { m.navigateToPath(PgxExplorationPath::drugs); },
       false},
      {"top 250",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::drugs);
         m.selectTop250Rx();
       },
       true},
      {"all enzymes",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::enzymes);
         m.selectEnzymePath(PgxEnzymePath::viewAllEnzymes);
       },
       false},
      {"one enzyme",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::enzymes);
         m.selectEnzyme("TPMT");
       },
       true},
      {"all alerts",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::alerts);
         m.selectViewAllAlerts();
       },
       false},
      {"hla",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::alerts);
         m.selectHlaAllergyAssociations();
       },
       false},
      {"common",
       [](PgxWizardModel& m) {
         m.navigateToPath(PgxExplorationPath::alerts);
         m.selectCommonPgxAlerts();
       },
       false},
  };
  for (const auto& c : cases) {
    // The cases share one model, so each must start from the first question or it would inherit
    // the path of the case before.
    model->restart();
    c.steps(*model);
    EXPECT_EQ(model->showsViewToggle(), c.toggle) << c.name;
  }
  // The hla and common cases start loads that nothing above waits for, so the loop gets a short
  // time to run them before the model goes.
  async::runLoopFor(20ms);
}

TEST_F(PgxWizardModelTest, AlertPathFallsBackToAllRecordsWithAMessage) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  auto model = open();
  model->navigateToPath(PgxExplorationPath::alerts);
  model->selectAlertPath(PgxAlertPath::alertByDrug);
  // Aspirin has a record in the fixture but no alert, so the alert search comes up empty and the
  // model shows the plain records in its place.
  model->selectDrug("Aspirin");
  EXPECT_EQ(model->state().currentRecords->size(), 1u);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].kind, PgxMessage::Kind::fallback);
  EXPECT_EQ(messages_[0].text, "No ADR/HLA alerts found for Aspirin. Showing all PGx records.");
  // The fallback changes the rows and not the path, so the crumbs still run through "Alerts".
  EXPECT_EQ(model->state().wizard.breadcrumbs(),
            (std::vector<std::string>{"PGx Search", "Alerts", "By Drug", "Aspirin"}));

  // The same drug reached by the drug path needs no fallback. The recorded messages are not
  // cleared by restart(), so the count has to stay at 1.
  model->restart();
  model->navigateToPath(PgxExplorationPath::drugs);
  model->selectDrugPath(PgxDrugPath::searchByName);
  model->selectDrug("Aspirin");
  EXPECT_EQ(model->state().currentRecords->size(), 1u);
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(PgxWizardModelTest, StartOverKeepsTheLayoutChoiceAndCrumbZeroStartsOver) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  auto model = open();
  model->navigateToPath(PgxExplorationPath::drugs);
  model->selectTop250Rx();
  model->toggleCards();
  model->setResultsFilter("fives");
  // Crumb 0 clears the records and the results filter but leaves the card layout, which is a
  // display choice and not part of the search.
  model->goToCrumb(0);
  EXPECT_EQ(model->state().wizard.currentStep(), PgxWizardStep::topLevelQuestion);
  EXPECT_TRUE(model->state().currentRecords->empty());
  EXPECT_EQ(model->state().resultsFilter, "");
  EXPECT_TRUE(model->state().showCards);
  model->goToCrumb(5);  // no such state: nothing happens
  EXPECT_EQ(model->state().wizard.currentStep(), PgxWizardStep::topLevelQuestion);
}

TEST_F(PgxWizardModelTest, TheHlaPathOpenedTwiceDownloadsOnce) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  files_.put(hlaKey(kGenome), pgxFixture("hla.csv"));
  auto model = open();
  for (int visit = 0; visit < 2; ++visit) {
    model->restart();
    model->navigateToPath(PgxExplorationPath::alerts);
    model->selectHlaAllergyAssociations();
    // The second visit passes this wait as well, with the rows that the first visit fetched.
    async::runLoopUntil([&] { return !model->state().isLoadingHla; });
    EXPECT_EQ(model->state().hlaAssociations->size(), 3u);
  }
  // Counts the requests for the HLA file: two visits, one download.
  EXPECT_EQ(files_.count(hlaKey(kGenome)), 1);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PgxWizardModelTest, AnHlaFailureShowsAnEmptyTableAndAWarning) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  auto model = open();
  model->navigateToPath(PgxExplorationPath::alerts);
  model->selectHlaAllergyAssociations();
  async::runLoopUntil([&] { return !model->state().isLoadingHla; });
  // After a failure the list is empty but still present, so it can be read without a null check.
  EXPECT_TRUE(model->state().hlaAssociations->empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].kind, PgxMessage::Kind::warning);
  EXPECT_EQ(messages_[0].text,
            "HLA allergy data is not available. Please contact help@orvanta.test for assistance.");
}

TEST_F(PgxWizardModelTest, ClosingDuringALoadLeavesNoMessage) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  auto model = open();
  // The hold has to come after open(), which waits for the first load and would get no answer from
  // a held store.
  files_.hold();
  model->navigateToPath(PgxExplorationPath::alerts);
  model->selectHlaAllergyAssociations();
  EXPECT_TRUE(model->state().isLoadingHla);
  // The model goes while its download is still held, and the release below then delivers an answer
  // that no longer has a receiver. The messages live in the fixture, so a late one would still be
  // seen.
  model.reset();
  files_.release();
  async::runLoopFor(30ms);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PgxWizardModelTest, CommonAlertsArriveWhereverTheWizardThenStands) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  files_.put(CommonPgxAlertsService::kKey,
             R"({"alerts": [{"id": "x", "gene": "DPYD", "drug": "fluorouracil",
                             "triggerPhenotypes": ["poor"]}]})");
  auto model = open();
  files_.hold();
  model->navigateToPath(PgxExplorationPath::alerts);
  model->selectCommonPgxAlerts();
  EXPECT_TRUE(model->state().isLoadingCommonAlerts);
  // Leaving the page does not cancel the load: the alerts are stored in the state whichever step
  // is current when they arrive.
  model->goBack();
  files_.release();
  async::runLoopUntil([&] { return !model->state().isLoadingCommonAlerts; });
  ASSERT_EQ(model->state().commonAlerts.size(), 1u);
  EXPECT_EQ(model->state().commonAlerts[0].definition.drug, "fluorouracil");
}

}  // namespace
}  // namespace ov
