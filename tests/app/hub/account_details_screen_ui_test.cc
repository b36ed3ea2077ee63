#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/account_details_screen.h"
#include "app/l10n/localization_scope.h"
#include "app/legacy_report_screens.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/widgets/hub_tile_card.h"
#include "platform/prefs/test_preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/ui_harness.h"
#include "ui/chip.h"

namespace ov {
namespace {

using json::Json;

class FakeHubBackend : public GenomeHubBackend {
 public:
  explicit FakeHubBackend(std::optional<Json> record) : record_(std::move(record)) {}
  async::Task<std::string> userEmail() override { co_return "ann@example.com"; }
  async::Task<DetailsAnswer> getAccountDetails(std::string custID) override {
    DetailsAnswer answer;
    if (record_) {
      Json record = *record_;
      record["custID"] = custID;
      answer.details = AccountDetails::fromJson(record);
    }
    co_return answer;
  }
  async::Task<bool> totpEnabled() override { co_return false; }

 private:
  std::optional<Json> record_;
};

class AccountDetailsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings::InstallationSettings::setInstance(std::make_unique<settings::InstallationSettings>(
        settings::InstallationSettings::fromJson(Json::object())));
  }
  void TearDown() override { settings::InstallationSettings::setInstance(nullptr); }

  std::vector<HubTileCard*> cards() {
    std::vector<HubTileCard*> result;
    for (Gtk::Widget* w : ui_.findAll({}))
      if (auto* card = dynamic_cast<HubTileCard*>(w))
        result.push_back(card);
    return result;
  }

  AccountDetailsScreen& open(std::optional<Json> record, HubArguments arguments) {
    root_.pack_start(*Gtk::manage(screen_ = new AccountDetailsScreen(
                                      std::move(arguments),
                                      std::make_unique<FakeHubBackend>(std::move(record)))),
                     true, true);
    screen_->show();
    EXPECT_TRUE(ui_.pumpUntil([&] { return !screen_->isLoading(); }));
    ui_.settle();
    return *screen_;
  }

  prefs::TestPreferences prefs_;
  test::UiHarness ui_{1000, 900};
  Gtk::Box root_;
  LocalizationScope scope_{root_, {"en"}};
  AccountDetailsScreen* screen_ = nullptr;
  bool shown_ = (ui_.show(root_), true);
};

TEST_F(AccountDetailsScreenTest, MicroarrayGenomeNotImputedShowsItsTilesAndChips) {
  auto& hub = open(Json{{"account_type", "Microarray"},
                        {"imputed", false},
                        {"has_nutrition_access", true},
                        {"has_histamine_access", true},
                        {"has_pinnacor_access", true}},
                   HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
  std::vector<std::string> expected;
  for (const auto& section : hub.sections().tiles)
    for (const HubTile& tile : section)
      expected.push_back(tile.title);
  std::vector<std::string> shown;
  for (HubTileCard* card : cards())
    shown.push_back(card->look().title);
  // Window order is not grid order.
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  for (const char* title :
       {"Omnivex Nutrition Report", "Histamine Panel", "Pinnacor Panel", "Explore Your Genome",
        "Request Imputation of Your Genome", "Raw Data Downloads"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << title;
  for (HubTileCard* card : cards()) {
    if (card->look().title == "Histamine Panel" || card->look().title == "Raw Data Downloads") {
      EXPECT_EQ(card->trailingIcon(), "lock");
    }
  }

  for (const char* chip : {"Microarray", "Not imputed", "Female", "Created Mar 5, 2024"})
    EXPECT_NE(ui_.findByText(chip), nullptr) << chip;
  EXPECT_NE(ui_.findByText("YOUR REPORTS"), nullptr);

  std::vector<HubTile> opened;
  hub.signal_open_tile().connect([&](HubTile tile) { opened.push_back(tile); });
  HubTileCard* nutrition = nullptr;
  for (HubTileCard* card : cards()) {
    if (card->look().title == "Omnivex Nutrition Report")
      nutrition = card;
  }
  ASSERT_NE(nutrition, nullptr);
  ASSERT_TRUE(ui_.click(*nutrition));
  ui_.settle();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].target.panel, "nutrition");
}

TEST_F(AccountDetailsScreenTest, WgsGenomeHasThreeChipsAndNoDataSection) {
  open(Json{{"account_type", "WGS"}, {"has_nutrition_access", false}},
       HubArguments{"G2", "WGS", "male", ""});
  std::size_t chips = 0;
  for (Gtk::Widget* w : ui_.findAll({}))
    chips += dynamic_cast<ui::Chip*>(w) != nullptr;
  EXPECT_EQ(chips, 3u);
  EXPECT_NE(ui_.findByText("Created "), nullptr);
  EXPECT_EQ(ui_.findByText("YOUR DATA"), nullptr);
  EXPECT_NE(ui_.findByText("Detoxification & Methylation Panel"), nullptr);
}

TEST_F(AccountDetailsScreenTest, MissingRecordShowsNoDetails) {
  open(std::nullopt, HubArguments{"G3", "WGS", "", ""});
  EXPECT_NE(ui_.findByText("No account details available."), nullptr);
  EXPECT_TRUE(cards().empty());
}

}  // namespace
}  // namespace ov

namespace ov {
namespace {

TEST_F(AccountDetailsScreenTest, NutritionAndDetoxTilesBuildTheirReportScreens) {
  for (const char* panel : {"nutrition", "detox"}) {
    LegacyScreenConfig config{.panel = panel,
                              .title = "Report",
                              .sourcePanel = panel,
                              .variants = {"microarray"},
                              .searchHint = "Search genes, supplements or foods"};
    Gtk::Widget* screen = makeLegacyReportScreen(config, "G1");
    EXPECT_NE(dynamic_cast<LegacyReportScreen*>(screen), nullptr) << panel;
    delete screen;
  }
  LegacyScreenConfig carrier{.panel = "carrier", .sourcePanel = "carrier"};
  EXPECT_EQ(makeLegacyReportScreen(carrier, "G1"), nullptr);
}

}  // namespace
}  // namespace ov
