// From the home screen to a genome's nutrition report and to the detox sample, against the dev
// cloud, driven in-process as a person would: clicking and typing in a real window under Xvfb.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/genome_list/accounts_screen.h"
#include "app/home/home_screen.h"
#include "app/hub/account_details_screen.h"
#include "app/l10n/app_language.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/services/report_file_transport.h"
#include "app/services/s3_data_service.h"
#include "app/startup/version_gate.h"
#include "app/widgets/hub_tile_card.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/sortable_table.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// Seeded genomes of the demo login: chip data with stored reports, and an imputed genome whose
// free detox panel has no stored report.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task), 20s);
}

class NutritionReportsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    AppLanguage::chosen().setValue(std::string("en"));
    settings::InstallationSettings::setInstance(
        std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation()));
    cloud::CloudClient::setInstance(std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = &settings::InstallationSettings::instance()}));
    cloud().configure(amplifyConfig);
    S3DataService::setTransport(std::make_unique<ReportFileTransport>(cloud()));
  }

  void TearDown() override {
    if (cloud().auth().isSignedIn()) {
      run(cloud().auth().signOut());
    }
    S3DataService::setTransport(nullptr);
    AppLanguage::chosen().setValue(std::nullopt);
  }

  static cloud::CloudClient& cloud() { return cloud::CloudClient::instance(); }

  ui::Navigator& navigator() { return *navigator_; }

  template <class Screen>
  Screen* waitForTop() {
    Screen* screen = nullptr;
    ui.pumpUntil(
        [&] {
          screen = dynamic_cast<Screen*>(navigator().top());
          return screen != nullptr;
        },
        30s);
    return screen;
  }

  bool shows(const std::string& text) {
    return ui.pumpUntil([&] { return ui.findByText(text) != nullptr; }, 30s);
  }

  void signIn() {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, &cloud().auth());
    ui.show(*app);
    Gtk::Widget* email = ui.findByName("sign-in-email");
    Gtk::Widget* password = ui.findByName("sign-in-password");
    ASSERT_TRUE(email && password);
    ui.type(*email, "demo@orvanta.test");
    ui.type(*password, "OrvantaDemo#2026");
    ASSERT_TRUE(ui.click(*ui.findByName("sign-in-main")));
    ASSERT_TRUE(ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; }, 30s));
    navigator_ = ui::Navigator::of(*ui.findFirst<HomeScreen>());
    ASSERT_NE(navigator_, nullptr);
  }

  // Opens the genome's hub from the genome list, as Enter on its row does.
  void openGenome(const std::string& custID) {
    auto* list = waitForTop<AccountsScreen>();
    ASSERT_NE(list, nullptr);
    ui::SortableTable* table = nullptr;
    ASSERT_TRUE(ui.pumpUntil(
        [&] {
          table = ui.findFirst<ui::SortableTable>();
          return table != nullptr && table->rowCount() == 3;
        },
        30s));
    for (std::size_t row = 0; row < table->rowCount(); ++row) {
      if (table->shownText(row, 0) == custID) {
        table->view().row_activated(Gtk::TreePath(std::to_string(row)),
                                    *table->view().get_column(0));
        ASSERT_NE(waitForTop<AccountDetailsScreen>(), nullptr);
        return;
      }
    }
    FAIL() << custID << " is not in the genome list";
  }

  void openTile(const std::string& title) {
    HubTileCard* card = nullptr;
    ASSERT_TRUE(ui.pumpUntil(
        [&] {
          for (Gtk::Widget* widget : ui.findAll({})) {
            auto* tile = dynamic_cast<HubTileCard*>(widget);
            if (tile != nullptr && tile->look().title == title) {
              card = tile;
              return true;
            }
          }
          return false;
        },
        30s));
    card->clicked();  // the tile may lie below the window's fold
    ASSERT_NE(waitForTop<LegacyReportScreen>(), nullptr);
  }

  UiHarness ui{1280, 1000};
  ui::Navigator* navigator_ = nullptr;
};

TEST_F(NutritionReportsTest, StoredNutritionReportSearchAndTheDetoxSample) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(shows("Accounts"));
  ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
  openGenome(kChipGenome);
  openTile("Omnivex Nutrition Report");

  // The genome's stored report: its data line, its summary, no sample banner.
  ASSERT_TRUE(shows("YOUR NUTRITION GENETICS"));
  EXPECT_NE(ui.findByText("From your DNA test data · generated Mar 5, 2025"), nullptr);
  EXPECT_EQ(ui.findByName("sample-banner"), nullptr);
  EXPECT_NE(ui.findByText("What your variants point to"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_report.png") << "\n";

  // A search keeps the matching area, open, and drops the suggestions.
  ui.type(*ui.findByName("report-search-field"), "MTHFR");
  ASSERT_TRUE(
      ui.pumpUntil([&] { return ui.findByText("What your variants point to") == nullptr; }));
  EXPECT_NE(ui.findByName("area-methylation"), nullptr);
  EXPECT_EQ(ui.findByName("area-detoxification"), nullptr);
  EXPECT_NE(ui.findByText("C677T"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_nutrition_search.png") << "\n";

  // Back to the list; the imputed genome's free detox panel has no stored report yet.
  navigator().pop();
  ASSERT_NE(waitForTop<AccountDetailsScreen>(), nullptr);
  navigator().pop();
  openGenome(kImputedGenome);
  openTile("Detoxification & Methylation Panel");
  ASSERT_TRUE(shows("The visual report isn't ready for this account yet"));
  Gtk::Widget* sample = ui.findByText("View a sample report", Role::button);
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(ui.click(*sample));

  ASSERT_TRUE(shows("YOUR DETOX & METHYLATION GENETICS"));
  EXPECT_NE(ui.findByName("sample-banner"), nullptr);
  EXPECT_EQ(ui.findByName("meta-line"), nullptr);
  EXPECT_NE(ui.findByName("detox-promotion"), nullptr);
  ui.settle();
  std::cout << "screenshot " << ui.screenshot("e2e_detox_sample.png") << "\n";
}

}  // namespace
}  // namespace ov
