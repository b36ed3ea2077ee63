// The pharmacogenomics wizard opened from the WGS genome's hub against the dev cloud, signed in
// as the demo login: a drug looked up by keyboard, the cards, the crumbs, every alert view, and a
// refused table download that "Retry" recovers.
#include <iostream>

#include "app/pgx_wizard/pgx_wizard_screen.h"
#include "app/pgx_wizard/widgets/pgx_hla_allergy_table.h"
#include "app/pgx_wizard/widgets/pgx_results_table.h"
#include "platform/http/client.h"
#include "tests/e2e/reports/report_hub_test.h"

namespace ov {
namespace {

// Walks the wizard's question cards, results and breadcrumbs from a genome's hub, and checks how
// it recovers when its data file is refused. ReportHubTest supplies the sign-in and navigation
// steps, and the fixture here adds fault rules and pressing a widget by name and position.
// Positions count from 0 in the order the harness finds the widgets, so reordering cards or crumbs
// changes what a press means. A fault rule has to be posted before the step it should affect.
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kTile = "WGS True Detox & Dosevia (PGx) Panel";

class PgxWizardE2eTest : public ReportHubTest {
 protected:
  void fault(const json::Json& rule) {
    http::Request request = http::Request::post(testing::DevCloud::control("/faults"));
    request.setJson(rule);
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }
  // Clears the fault rules before the base class tears down, so a test that stopped before using
  // up its rule leaves nothing behind for the next one.
  void TearDown() override {
    run(http_.send(http::Request::del(testing::DevCloud::control("/faults"))));
    ReportHubTest::TearDown();
  }
  // Returns false instead of reading past the end when too few widgets carry the name: with two
  // cards on screen, index 2 fails the size check and nothing is clicked.
  bool press(const std::string& name, std::size_t index = 0) {
    auto all = ui.findAll({.name = name});
    return index < all.size() && ui.click(*all[index]);
  }

  http::Client http_;
};

TEST_F(PgxWizardE2eTest, ADrugByKeyboardTheCardsTheCrumbsAndEveryAlertView) {
  signIn();
  ASSERT_TRUE(shows("Accounts"));
  ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
  openGenome(kWgsGenome);
  openTile<PgxWizardScreen>(kTile);
  auto* screen = dynamic_cast<PgxWizardScreen*>(navigator().top());
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shows("What would you like to explore?"));
  ASSERT_TRUE(shows("13 pharmacogenomic records available"));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_first_question.png") << "\n";

  ASSERT_TRUE(press("pgx-question-card", 2));  // Alerts
  ASSERT_TRUE(shows("What are you concerned about?"));
  ASSERT_TRUE(press("pgx-question-card", 2));  // Check a Specific Drug
  ASSERT_TRUE(shows("Search for a drug to check alerts:"));
  ui.type(*ui.findByName("pgx-drug-field"), "clopi");
  // The suggestion must be on screen before Return is pressed, since the test enters only "clopi"
  // and relies on the key to choose the full name.
  ASSERT_TRUE(shows("Clopidogrel"));
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("pgx-results") != nullptr; }, 10s));
  ui.settle();
  auto* results = dynamic_cast<PgxResultsTable*>(ui.findByName("pgx-results"));
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->table().rowCount(), 1u);
  EXPECT_EQ(results->table().shownText(0, 1), "CYP2C19");
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_results_table.png") << "\n";
  ASSERT_TRUE(press("pgx-view-toggle"));
  // The toggle changes the layout inside the same results widget, so the pointer found above is
  // still the one to ask.
  ASSERT_TRUE(ui.pumpUntil([&] { return results->showsCards(); }));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_results_cards.png") << "\n";

  // Crumb 1 leads back to the alerts question, the common starting point for the views below; each
  // is reached from there and not from the view before it.
  ASSERT_TRUE(press("pgx-crumb", 1));  // "Alerts"
  ASSERT_TRUE(shows("What are you concerned about?"));
  ASSERT_TRUE(press("pgx-question-card", 1));  // View All Drug Alerts
  ASSERT_TRUE(shows("Top 250 Rx with Alerts"));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_all_drug_alerts.png") << "\n";

  ASSERT_TRUE(press("pgx-crumb", 1));
  ASSERT_TRUE(press("pgx-question-card", 0));  // Common PGx Alerts
  ASSERT_TRUE(shows("5 alerts based on your genetic profile"));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_common_alerts.png") << "\n";

  ASSERT_TRUE(press("pgx-crumb", 1));
  ASSERT_TRUE(press("pgx-question-card", 4));  // HLA Allergy Associations
  ASSERT_TRUE(shows("4 associations"));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_hla_table.png") << "\n";
}

TEST_F(PgxWizardE2eTest, ARefusedDownloadShowsTheErrorViewAndRetryRecovers) {
  // Posted before sign-in so that it is waiting when the wizard requests its table. "times" is 1,
  // so the first download uses the rule up and the retry goes through without the test clearing
  // anything.
  fault({{"service", "s3"},
         {"operation", "GetObject"},
         {"match", "pgx_data.csv"},
         {"status", 403},
         {"times", 1}});
  signIn();
  ASSERT_TRUE(shows("Accounts"));
  ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
  openGenome(kWgsGenome);
  openTile<PgxWizardScreen>(kTile);
  ASSERT_TRUE(shows("Error Loading Data"));
  std::cout << "screenshot " << ui.screenshot("e2e_pgx_error.png") << "\n";
  // Reaching the first question again shows that the retry loaded the data within the same wizard,
  // without reopening the tile.
  ASSERT_TRUE(press("pgx-retry"));
  ASSERT_TRUE(shows("What would you like to explore?"));
}

}  // namespace
}  // namespace ov
