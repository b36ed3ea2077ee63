// The histamine and skincare reports from the hub to their results, against the dev cloud, driven
// in-process as a person would: the request is created, the job simulator moves it on and
// "Refresh Report" follows it to the summary, the gene table, the details, the SNP report and the
// heatmaps; a skincare report that completed meanwhile asks before it is overwritten.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/genome_list/accounts_screen.h"
#include "app/home/home_screen.h"
#include "app/hub/account_details_routes.h"
#include "app/hub/account_details_screen.h"
#include "app/l10n/app_language.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/services/report_file_transport.h"
#include "app/services/s3_data_service.h"
#include "app/startup/version_gate.h"
#include "app/trait_reports/dual_heatmap_screen.h"
#include "app/trait_reports/heatmap_canvas.h"
#include "app/trait_reports/snp_report_screen.h"
#include "app/trait_reports/trait_report_screen.h"
#include "app/widgets/hub_tile_card.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/prefs/async_preferences.h"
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
using json::Json;
using test::Role;
using test::UiHarness;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task), 20s);
}

class TraitReportsE2eTest : public ::testing::Test {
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
    backend_ = std::make_unique<CloudTraitReportBackend>(cloud().api());
    // As the application's start-up routes them.
    HubRoutes routes = hubRoutes();
    routes.traitReport = [this](const std::string& panel, const std::string& custID,
                                const std::string& accountType) -> Gtk::Widget* {
      return Gtk::make_managed<TraitReportScreen>(
          panel == "histamine" ? TraitKind::histamine : TraitKind::skincare, custID, accountType,
          TraitReportContext{*backend_, reports_, {}});
    };
    setHubRoutes(routes);
    forget("histamineV2");
    forget("skincareV2");
  }

  void TearDown() override {
    forget("histamineV2");
    forget("skincareV2");
    HubRoutes routes = hubRoutes();
    routes.traitReport = nullptr;
    setHubRoutes(routes);
    if (cloud().auth().isSignedIn())
      run(cloud().auth().signOut());
    S3DataService::setTransport(nullptr);
    AppLanguage::chosen().setValue(std::nullopt);
  }

  static cloud::CloudClient& cloud() { return cloud::CloudClient::instance(); }
  static std::string key(const std::string& type) { return type + "_" + kImputedGenome; }

  void forget(const std::string& type) {
    run(http_.send(http::Request::del(
        testing::DevCloud::control("/report-requests?report_custID=" + key(type)))));
  }
  void advance(const std::string& type, const std::string& status) {
    http::Request request =
        http::Request::post(testing::DevCloud::control("/report-requests/advance"));
    request.setJson({{"report_custID", key(type)}, {"status", status}});
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }

  ui::Navigator& navigator() { return *navigator_; }

  Gtk::Widget* withTooltip(const std::string& tooltip) {
    for (Gtk::Widget* w : ui.findAll({.role = Role::button})) {
      if (w->get_tooltip_text() == tooltip)
        return w;
    }
    return nullptr;
  }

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

  void shot(const std::string& name) {
    ui.settle();
    std::cout << "screenshot " << ui.screenshot(name) << "\n";
  }

  void signIn() {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, &cloud().auth());
    ui.show(*app);
    ui.type(*ui.findByName("sign-in-email"), "demo@orvanta.test");
    ui.type(*ui.findByName("sign-in-password"), "OrvantaDemo#2026");
    ASSERT_TRUE(ui.click(*ui.findByName("sign-in-main")));
    ASSERT_TRUE(ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; }, 30s));
    navigator_ = ui::Navigator::of(*ui.findFirst<HomeScreen>());
    ASSERT_NE(navigator_, nullptr);
    ASSERT_TRUE(shows("Accounts"));
    ASSERT_TRUE(ui.click(*ui.findByText("Accounts")));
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
      if (table->shownText(row, 0) == kImputedGenome) {
        table->view().row_activated(Gtk::TreePath(std::to_string(row)),
                                    *table->view().get_column(0));
        ASSERT_NE(waitForTop<AccountDetailsScreen>(), nullptr);
        return;
      }
    }
    FAIL() << "the imputed genome is not listed";
  }

  TraitReportScreen* openTile(const std::string& title) {
    HubTileCard* card = nullptr;
    EXPECT_TRUE(ui.pumpUntil(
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
    if (card == nullptr)
      return nullptr;
    card->clicked();
    return waitForTop<TraitReportScreen>();
  }

  // "Refresh Report" until the screen shows the status.
  void refreshUntil(TraitReportScreen& screen, const std::string& status) {
    Gtk::Widget* refresh = ui.findByText("Refresh Report", Role::button);
    ASSERT_NE(refresh, nullptr);
    ASSERT_TRUE(ui.click(*refresh));
    ASSERT_TRUE(ui.pumpUntil(
        [&] {
          return screen.controller().state().reportStatus == status &&
                 !screen.controller().state().busy == (status == "completed");
        },
        30s))
        << status;
  }

  http::Client http_;
  std::unique_ptr<CloudTraitReportBackend> backend_;
  // The application's own store, as the screens use it in the program.
  prefs::AsyncPreferences async_;
  ActiveReports reports_{async_};
  UiHarness ui{1280, 1000};
  ui::Navigator* navigator_ = nullptr;
};

TEST_F(TraitReportsE2eTest, HistamineFromCreationToResults) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  TraitReportScreen* screen = openTile("Histamine Panel");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shows("Histamine Panel V2 Now Available!"));
  shot("e2e_histamine_request.png");

  // Create by keyboard.
  Gtk::Widget* create = ui.findByText("Create my Histamine Panel", Role::button);
  ASSERT_NE(create, nullptr);
  create->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(shows("Report Status: pending"));
  EXPECT_EQ(ui.findByText("Create my Histamine Panel", Role::button), nullptr);
  EXPECT_TRUE(run(reports_.find(key("histamineV2"))).has_value());
  shot("e2e_histamine_pending.png");

  for (const std::string status : {"restoring", "processing", "pending_summary"}) {
    advance("histamineV2", status);
    ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, status));
    ASSERT_TRUE(shows("Report Status: " + status));
  }
  advance("histamineV2", "completed");
  ASSERT_NO_FATAL_FAILURE(refreshUntil(*screen, "completed"));
  ASSERT_TRUE(shows("DAO Deficiency"));     // a summary section
  ui.pump(std::chrono::milliseconds(300));  // the entry goes after the screen shows the report
  EXPECT_FALSE(run(reports_.find(key("histamineV2"))).has_value());
  shot("e2e_histamine_summary.png");

  ASSERT_TRUE(ui.click(*ui.findByText("Gene Table")));
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-data-table") != nullptr; }));
  shot("e2e_histamine_gene_table.png");
  auto* table = dynamic_cast<ui::SortableTable*>(ui.findByName("gene-data-table"));
  ASSERT_NE(table, nullptr);
  ASSERT_GT(table->rowCount(), 0u);
  table->view().grab_focus();
  table->view().set_cursor(Gtk::TreePath("0"));
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") != nullptr; }));
  shot("e2e_histamine_details.png");
  ui.pressKey(GDK_KEY_Escape);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByName("gene-details-dialog") == nullptr; }));

  ASSERT_NE(withTooltip("Switch to Accordion View"), nullptr);
  ASSERT_TRUE(ui.click(*withTooltip("Switch to Accordion View")));
  ASSERT_TRUE(shows("Sort by: "));
  shot("e2e_histamine_accordion.png");

  ASSERT_TRUE(ui.click(*ui.findByText("SNP Report")));
  auto* snp = waitForTop<SnpReportScreen>();
  ASSERT_NE(snp, nullptr);
  ASSERT_TRUE(ui.pumpUntil([&] { return !snp->isLoading(); }, 30s));
  ASSERT_FALSE(snp->rows().empty());
  EXPECT_NE(ui.findByText("Histamine SNP Report"), nullptr);
  shot("e2e_histamine_snp_report.png");
  navigator().pop();

  ASSERT_NE(waitForTop<TraitReportScreen>(), nullptr);
  ASSERT_TRUE(ui.click(*ui.findByText("Heatmaps")));
  auto* heatmaps = waitForTop<DualHeatmapScreen>();
  ASSERT_NE(heatmaps, nullptr);
  EXPECT_FALSE(heatmaps->nonPharma().empty());
  ASSERT_NE(heatmaps->canvas(0), nullptr);
  heatmaps->canvas(0)->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui.pumpUntil([&] { return !heatmaps->canvas(0)->shownTip().empty(); }));
  shot("e2e_histamine_heatmaps.png");
}

TEST_F(TraitReportsE2eTest, SkincareCompletedMeanwhileAsksBeforeOverwriting) {
  ASSERT_NO_FATAL_FAILURE(signIn());
  TraitReportScreen* screen = openTile("Skincare Panel");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(shows("Create my Skincare Panel"));
  // Another device asked for the report, and it completed.
  ASSERT_FALSE(run(backend_->createReportRequest("skincareV2", kImputedGenome)).hasErrors());
  advance("skincareV2", "completed");

  ASSERT_TRUE(ui.click(*ui.findByText("Create my Skincare Panel", Role::button)));
  ASSERT_TRUE(shows("Overwrite Existing Report?"));
  EXPECT_NE(ui.findByText("A completed Skincare report already exists. Do you want to generate a "
                          "new one?"),
            nullptr);
  shot("e2e_skincare_overwrite_dialog.png");
  ASSERT_TRUE(ui.click(*ui.findByText("Cancel", Role::button)));
  ASSERT_TRUE(ui.pumpUntil(
      [&] {
        return screen->controller().state().reportStatus == "Completed (not overwritten)" &&
               !screen->data().results().geneRows.empty();
      },
      30s));
  ASSERT_TRUE(shows("Gene Table"));
  shot("e2e_skincare_kept.png");
}

}  // namespace
}  // namespace ov
