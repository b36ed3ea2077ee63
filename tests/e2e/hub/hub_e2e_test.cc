// From the home screen through the genome list to the hub of each seeded genome, against the dev
// cloud, driven in-process as a person would in a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/app_root.h"
#include "app/genome_list/accounts_screen.h"
#include "app/home/home_screen.h"
#include "app/hub/account_details_screen.h"
#include "app/l10n/app_language.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/widgets/hub_tile_card.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/e2e/support/loaded_home.h"
#include "tests/support/keyring_session.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/dialog.h"
#include "ui/navigator.h"
#include "ui/sortable_table.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::UiHarness;

// Drives the whole app in-process from sign-in to the genome list and on to each hub, comparing
// what is shown with a table of expected genomes. The fixture builds a new app root per test, and
// openGenomeList carries both tests to a list that has finished loading. From there one test
// visits each genome's hub and returns to the list, while the other injects a load failure and
// recovers from it. Since the interface runs on the test's own thread, progress happens while the
// harness pumps, so state is awaited with pumpUntil before it is checked.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
// Registration at namespace scope happens before main runs the tests. GoogleTest owns both
// environments, sets them up in registration order and tears them down in reverse, so the bus hold
// is released before the keyring.
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

const std::string kDemoEmail = "demo@orvanta.test";
const std::string kDemoPassword = "OrvantaDemo#2026";

// The expected look of one hub. Sections are compared as a whole, so a missing, extra or reordered
// tile counts as a difference; chips are only looked up one by one, so an additional chip would go
// unnoticed.
struct SeededGenome {
  const char* name;
  std::string custID;
  std::vector<std::string> chips;
  // Titles by section, in tile order; a trailing " [locked]" or " [BADGE]" marks the tile.
  std::vector<std::vector<std::string>> sections;
};

// The demo login is a report tester here, so its completed hormone request shows.
const SeededGenome kGenomes[] = {
    {"microarray",
     "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01",
     {"Microarray", "Not imputed", "Female", "Created Mar 14, 2024"},
     {{"Omnivex Nutrition Report", "Carrier Status Panel", "Celiac Panel", "Depression Panel",
       "Dentistry Panel", "Lactation Panel", "Critical Genetics Basic Panel",
       "Critical Genetics Basic v2 [BETA]", "Histamine Panel [locked]", "Skincare Panel [locked]",
       "Hormone Panel [locked]"},
      {"Pinnacor Panel [FREE] [locked]"},
      {"Ask About Your Reports", "Explore Your Genome", "Get Your VitaminLab Formula"},
      {"Request Imputation of Your Genome", "Raw Data Downloads [locked]"}}},
    {"imputed",
     "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02",
     {"Microarray", "Imputed", "Male", "Created Sep 2, 2023"},
     {{"Carrier Status Panel", "Celiac Panel", "Fitness Panel", "Critical Genetics Basic Panel",
       "Critical Genetics Basic v2 [BETA]", "WGS True Detox & Dosevia (PGx) Panel",
       "Histamine Panel", "Skincare Panel", "Hormone Panel [BETA]"},
      {"Detoxification & Methylation Panel [FREE]", "Pinnacor Panel [FREE]"},
      {"Ask About Your Reports", "Explore Your Genome", "Get Your VitaminLab Formula"},
      {"Raw Data Downloads [locked]"}}},
    {"wgs",
     "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03",
     {"WGS", "Female", "Created Jun 21, 2025"},
     {{"Carrier Status Panel", "Celiac Panel", "Depression Panel", "Lactation Panel",
       "WGS Critical Genetics Panel", "WGS True Detox & Dosevia (PGx) Panel", "Hormone Panel"},
      {},
      {"Ask About Your Reports", "Explore Your Genome", "Get Your VitaminLab Formula"},
      {}}},
};

// Flattens a tile to the notation used in kGenomes. The badge comes before the lock, so a free,
// locked tile reads "Pinnacor Panel [FREE] [locked]"; the order matters because the strings are
// compared exactly.
std::string described(const HubTile& tile) {
  std::string text = tile.title;
  if (tile.badge)
    text += " [" + *tile.badge + "]";
  if (tile.locked)
    text += " [locked]";
  return text;
}

class HubFlowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    AppLanguage::chosen().setValue(std::string("en"));
    // The tester list must hold the demo address before the app root is built from these settings,
    // since the expected Hormone Panel tiles depend on it.
    settings_ = std::make_unique<settings::InstallationSettings>(
        testing::DevCloud::installation({{"reportBetaTesters", {kDemoEmail}}}));
    root_ =
        std::make_unique<AppRoot>(*settings_, AppRoot::Platform{.preferences = &prefs_.store()});
    cloud().configure(amplifyConfig);
  }

  // Runs while root_ still exists, because signing out needs its cloud client. The language choice
  // is shared beyond the fixture, so it is cleared for whichever test follows.
  void TearDown() override {
    if (cloud().auth().isSignedIn())
      async::runUntilComplete(cloud().auth().signOut());
    AppLanguage::chosen().setValue(std::nullopt);
  }

  cloud::CloudClient& cloud() { return root_->cloud(); }

  // Clicks the table row of a genome in the list, as a person would.
  static bool clickRow(UiHarness& ui, ui::SortableTable& table, const std::string& custID) {
    // The id is matched against the text of column 0, so the row is found wherever the current
    // sorting puts it.
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
      if (table.shownText(row, 0) != custID)
        continue;
      Gtk::TreeView& view = table.view();
      Gdk::Rectangle cell;
      // The cell area is given in bin window coordinates, which start below the column headers,
      // while the click needs widget coordinates. A cell at x 0, y 48, 120 wide and 24 high has
      // its middle at (60, 60); the conversion then adds the header height to y.
      view.get_cell_area(Gtk::TreeModel::Path(std::to_string(row)), *view.get_column(0), cell);
      int x = 0;
      int y = 0;
      view.convert_bin_window_to_widget_coords(cell.get_x() + cell.get_width() / 2,
                                               cell.get_y() + cell.get_height() / 2, x, y);
      return ui.clickAt(view, x, y);
    }
    // No row carries this id; nothing was clicked, and the caller's assertion reports it.
    return false;
  }

  // Signs the demo login in and opens the genome list from the home screen's tile; `beforeList`
  // runs once the tile shows.
  void openGenomeList(UiHarness& ui, const std::function<void()>& beforeList = {}) {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, root_->services());
    ui.show(*app);
    ui.type(*ui.findByName("sign-in-email"), kDemoEmail);
    ui.type(*ui.findByName("sign-in-password"), kDemoPassword);
    // A fatal assertion returns from this helper only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_TRUE(ui.click(*ui.findByName("sign-in-main")));
    testing::waitForLoadedHome(ui);
    ASSERT_NE(ui.findByText("Accounts"), nullptr);
    Gtk::Widget* accountsTile = nullptr;
    // The text may appear outside the tile too, so only a match inside a button counts. If several
    // qualify, the last one is kept.
    for (Gtk::Widget* w : ui.findAll({.text = "Accounts"})) {
      if (Gtk::Widget* button = w->get_ancestor(GTK_TYPE_BUTTON))
        accountsTile = button;
    }
    ASSERT_NE(accountsTile, nullptr);
    // The home screen has finished loading by now, so a fault set here hits the list's load and
    // not the one before it.
    if (beforeList)
      beforeList();
    ASSERT_TRUE(ui.click(*accountsTile));
    // Loading also ends when it fails, so this wait suits both tests; whether rows or a failure
    // card appeared is for the caller to check.
    ui.pumpUntil([&] {
      auto* list = ui.findFirst<AccountsScreen>();
      return list != nullptr && !list->model().state().isLoading;
    });
  }

  // Members are destroyed in reverse order, so the app root goes before the settings and the
  // preference store it was given. Keep root_ last.
  testing::ScratchPreferences prefs_;
  std::unique_ptr<settings::InstallationSettings> settings_;
  std::unique_ptr<AppRoot> root_;
};

TEST_F(HubFlowTest, HomeToTheGenomeListToEachSeededHub) {
  UiHarness ui(1280, 1040);
  ASSERT_NO_FATAL_FAILURE(openGenomeList(ui));
  auto* table = ui.findFirst<ui::SortableTable>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 3u);
  // Oldest first.
  EXPECT_EQ(table->shownText(0, 0), kGenomes[1].custID);
  EXPECT_EQ(table->shownText(0, 3), "Sep 2, 2023");
  ui.screenshot("hub_e2e_genome_list.png");
  ui::Navigator* navigator = ui::Navigator::of(*table);
  ASSERT_NE(navigator, nullptr);
  // The depth with the list on top is the baseline: the upload dialog must leave it unchanged, and
  // each hub must return to it after the pop.
  const std::size_t listDepth = navigator->depth();

  // The list's upload button offers the upload options.
  Gtk::Widget* addDna = ui.findByText("+ Add DNA data", test::Role::button);
  ASSERT_NE(addDna, nullptr);
  ASSERT_TRUE(ui.click(*addDna));
  ui.pumpUntil([&] { return ui.findFirst<ui::DialogLayer>() != nullptr; });
  EXPECT_NE(ui.findByText("Upload a WGS file from this computer"), nullptr);
  ui.findFirst<ui::DialogLayer>()->close();
  ui.pumpUntil([&] { return ui.findFirst<ui::DialogLayer>() == nullptr; });
  EXPECT_EQ(navigator->depth(), listDepth);
  ui.settle();

  for (const SeededGenome& genome : kGenomes) {
    SCOPED_TRACE(genome.name);
    ASSERT_TRUE(clickRow(ui, *table, genome.custID));
    // Starts as null for each genome and is looked up again on every poll, because the previous
    // hub has been popped and its pointer must not be reused.
    AccountDetailsScreen* hub = nullptr;
    ui.pumpUntil([&] {
      hub = ui.findFirst<AccountDetailsScreen>();
      return hub != nullptr && !hub->isLoading();
    });
    // The rest of the start-up (beta check, MFA preference) settles the tiles.
    std::vector<std::vector<std::string>> shown;
    // The list is rebuilt from scratch on each poll, since badges and locks can change until
    // start-up is done. Empty sections count too: the WGS hub must give four sections of 7, 0, 3
    // and 0 tiles.
    ui.pumpUntil([&] {
      shown.clear();
      for (const auto& section : hub->sections().tiles) {
        shown.emplace_back();
        for (const HubTile& tile : section)
          shown.back().push_back(described(tile));
      }
      return shown == genome.sections;
    });
    ui.settle();
    for (const std::string& chip : genome.chips)
      EXPECT_NE(ui.findByText(chip), nullptr) << chip;
    std::size_t cards = 0;
    // The cast yields null for other widgets, so each card adds 1 and the rest add 0. This checks
    // the widgets against the model: 17 cards for the microarray genome, 15 for the imputed one
    // and 10 for WGS.
    for (Gtk::Widget* w : ui.findAll({}))
      cards += dynamic_cast<HubTileCard*>(w) != nullptr;
    std::size_t tiles = 0;
    for (const auto& section : genome.sections)
      tiles += section.size();
    EXPECT_EQ(cards, tiles);
    EXPECT_NE(ui.findByText("This is the local dev cloud: demo data only."), nullptr);
    EXPECT_NE(ui.findByText("Orvanta Store"), nullptr);
    ui.screenshot(std::string("hub_e2e_") + genome.name + ".png");

    navigator->pop();
    // The next round clicks a row of the same table, so the list must be back on top and settled
    // first.
    ui.pumpUntil([&] { return navigator->depth() == listDepth; });
    ui.settle();
  }
}

// A list whose load fails says so and offers to try again; it never reads as a login without
// genomes.
TEST_F(HubFlowTest, AFailedGenomeListLoadOffersTryAgainAndRecovers) {
  http::Client http;
  UiHarness ui(1280, 1040);
  ASSERT_NO_FATAL_FAILURE(openGenomeList(ui, [&] {
    testing::devCloudControl(
        http, http::Method::Post, "/faults",
        {{"service", "graphql"},
         {"operation", "getAccount"},
         {"errors", json::Json::array({{{"message", "Service unavailable"}}})}});
  }));
  Gtk::Widget* failure = nullptr;
  // The assignment inside the condition is intended: a null result keeps the wait going, and the
  // widget found ends it.
  ui.pumpUntil([&] { return (failure = ui.findByName("genome-list-failure")); });
  // The rule carries no "times" limit, so it is removed by hand: after the failure has shown, so
  // that the load really met it, and before the retry, so that it can succeed.
  testing::devCloudControl(http, http::Method::Delete, "/faults");
  EXPECT_EQ(ui.findFirst<ui::SortableTable>(), nullptr);
  // Searches within each text, so the empty-list wording is caught even as part of a longer
  // sentence.
  for (const std::string& text : ui.texts())
    EXPECT_EQ(text.find("No accounts yet"), std::string::npos);
  Gtk::Widget* tryAgain = ui.findByText("Try again", test::Role::button);
  ASSERT_NE(tryAgain, nullptr);
  ui.screenshot("hub_e2e_genome_list_failure.png");

  // By keyboard, as the failure card offers it.
  tryAgain->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] {
    auto* table = ui.findFirst<ui::SortableTable>();
    return table != nullptr && table->rowCount() == 3u;
  });
  EXPECT_EQ(ui.findByName("genome-list-failure"), nullptr);
}

}  // namespace
}  // namespace ov
