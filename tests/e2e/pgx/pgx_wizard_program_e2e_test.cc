// The pharmacogenomics wizard in the real program against the dev cloud, read and driven over the
// accessibility bus: the WGS genome's PGx tile, a drug looked up by keyboard, the results table
// and its cards, the crumbs, every alert view, and a refused table download that "Retry" recovers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/keys.h"
#include "tests/e2e/support/program.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

using namespace testing::keys;

using testing::AccessibleTree;
using testing::describe;
using testing::Program;
using testing::shows;

// Both tests need the dev cloud to hold this genome for the demo login. The counts of 13 records,
// 5 alerts and 4 associations expected below are tied to its data.
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
// Matched as the start of the button's name, so text after the title does not matter.
constexpr const char* kTile = "WGS True Detox & Dosevia (PGx) Panel";

// The demo login's WGS genome with its PGx wizard open.
void openWizard(const Program& program) {
  testing::signIn(program, "demo@orvanta.test", "OrvantaDemo#2026");
  // A fatal assertion only returns from the function it is in; the wrapper makes this function
  // stop too when the genome does not open.
  ASSERT_NO_FATAL_FAILURE(testing::openGenome(program, kWgsGenome));
  ASSERT_TRUE(testing::pressButtonStartingWith(program, kTile)) << describe(program.screen());
}

// Waits for a push button of that name and presses it. False means that it did not appear in time
// or that the press failed, so callers assert on the result and print the screen.
bool pressNamed(const Program& program, const std::string& name) {
  if (!program.waitFor([&](const AccessibleTree& t) { return t.find("push button", name); }))
    return false;
  // The tree stays in a local variable because the node found in it is used for the press.
  AccessibleTree tree = program.screen();
  return AccessibleTree::press(*tree.find("push button", name));
}

// Back to the alert questions through the crumb, then the card whose title is given.
void alertView(const Program& program, const std::string& card) {
  // Needs the "Alerts" crumb on the screen, so the caller must already be inside the alerts part
  // of the wizard.
  ASSERT_TRUE(pressNamed(program, "Alerts")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("What are you concerned about?")))
      << describe(program.screen());
  // The ". " ends the title: "Common PGx Alerts" is looked up as "Common PGx Alerts. ", which a
  // longer title beginning with the same words does not match.
  ASSERT_TRUE(testing::pressButtonStartingWith(program, card + ". ")) << describe(program.screen());
}

// One program run in which each step starts from the screen the last one left. Steps that later
// ones depend on use ASSERT; names and screenshots use EXPECT, so a failure there lets the walk go
// on.
TEST(PgxWizardProgramE2eTest, ADrugByKeyboardTheCardsTheCrumbsAndEveryAlertView) {
  Program program;
  ASSERT_NO_FATAL_FAILURE(openWizard(program));
  ASSERT_TRUE(program.waitFor(shows("What would you like to explore?")))
      << describe(program.screen());
  ASSERT_TRUE(program.waitFor(shows("13 pharmacogenomic records available")))
      << describe(program.screen());
  // Compared with an empty list rather than tested for emptiness, so a failure prints the entries
  // for the unnamed controls.
  EXPECT_EQ(program.screen().unnamedControls(), std::vector<std::string>{})
      << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_first_question.png"));

  // By keyboard: the Alerts card, then "Check a Specific Drug", "clopi" typed, Return.
  ASSERT_TRUE(testing::tabTo(program, testing::named("Alerts. "))) << describe(program.screen());
  // The key press names no target and goes to whatever has the focus, so the tabTo before it must
  // have succeeded.
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("What are you concerned about?")))
      << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, testing::named("Check a Specific Drug. ")))
      << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  ASSERT_TRUE(program.waitFor(shows("Search for a drug to check alerts:")))
      << describe(program.screen());
  ASSERT_TRUE(testing::tabTo(program, testing::role("text"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::typeText("clopi"));
  // The suggestion has to be listed before Return is pressed, or there would be nothing to choose
  // yet.
  ASSERT_TRUE(program.waitFor(shows("Clopidogrel"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));

  // The results table: one row, the CYP2C19 record; then its cards.
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("table cell", "CYP2C19") != nullptr;
  })) << describe(program.screen());
  EXPECT_EQ(program.screen().unnamedControls(), std::vector<std::string>{})
      << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_results_table.png"));
  ASSERT_TRUE(pressNamed(program, "Card View")) << describe(program.screen());
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    // Both conditions are needed: the button now offers the way back to the table, and the table's
    // gene cell is gone.
    return t.find("push button", "Table View") != nullptr &&
           t.find("table cell", "CYP2C19") == nullptr;
  })) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_results_cards.png"));

  // From here each view is reached from the one before it, through the crumb.
  ASSERT_NO_FATAL_FAILURE(alertView(program, "View All Drug Alerts"));
  ASSERT_TRUE(program.waitFor(shows("Top 250 Rx with Alerts"))) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_all_drug_alerts.png"));

  ASSERT_NO_FATAL_FAILURE(alertView(program, "Common PGx Alerts"));
  ASSERT_TRUE(program.waitFor(shows("5 alerts based on your genetic profile")))
      << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_common_alerts.png"));

  ASSERT_NO_FATAL_FAILURE(alertView(program, "HLA Allergy Associations"));
  ASSERT_TRUE(program.waitFor(shows("4 associations"))) << describe(program.screen());
  EXPECT_EQ(program.screen().unnamedControls(), std::vector<std::string>{})
      << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_hla_table.png"));
}

TEST(PgxWizardProgramE2eTest, ARefusedDownloadShowsTheErrorViewAndRetryRecovers) {
  http::Client http;
  // Set before the program starts, so the wizard's first download of the table meets it. With
  // "times" at 1 only that request gets the 403, and the one made by "Retry" goes through.
  testing::devCloudControl(http, http::Method::Post, "/faults",
                           {{"service", "s3"},
                            {"operation", "GetObject"},
                            {"match", "pgx_data.csv"},
                            {"status", 403},
                            {"times", 1}});
  Program program;
  // Left unwrapped, so a fatal failure inside does not end the test before the fault is deleted
  // below.
  openWizard(program);
  // The result is kept and asserted only after the fault is deleted; asserting here could leave
  // the fault set for later tests.
  const bool failed = program.waitFor(shows("Error Loading Data"));
  testing::devCloudControl(http, http::Method::Delete, "/faults");
  ASSERT_TRUE(failed) << describe(program.screen());
  EXPECT_TRUE(testing::screenshot(program, "pgx_program_error.png"));
  ASSERT_TRUE(testing::tabTo(program, testing::named("Retry"))) << describe(program.screen());
  ASSERT_TRUE(AccessibleTree::pressKey(kReturn));
  // The first question showing again, in place of the error view, is the proof that the second
  // download worked.
  ASSERT_TRUE(program.waitFor(shows("What would you like to explore?")))
      << describe(program.screen());
}

}  // namespace
}  // namespace ov
