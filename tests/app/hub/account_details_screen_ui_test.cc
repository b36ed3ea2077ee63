/*
 * Shows the real AccountDetailsScreen in a GTK window and checks what a user meets there: tiles,
 * chips, layout, screen reader names, opened pages and the reloads after closing them. The
 * fixture's open() builds a hub over a fake backend, places it in a ui::Shell on the first call
 * and pushes it on that shell's navigator on later ones, then waits for the hub's reads. Tests
 * click cards and look at the top of the navigator, the counters in HubCalls and the calls of the
 * scripted launcher. The scripted answers are read at each load, so changing them affects the next
 * reload and not the page already shown.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app_root.h"
#include "app/genome_explorer/genome_links.h"
#include "app/hub/account_details_routes.h"
#include "app/hub/account_details_screen.h"
#include "app/hub/legacy_report_screens.h"
#include "app/imputation/imputation_request_screen.h"
#include "app/imputation/imputed_data_download_screen.h"
#include "app/l10n/app_language.h"
#include "app/l10n/localization_scope.h"
#include "app/legacy_reports/in_app_web_page.h"
#include "app/legacy_reports/legacy_links_scaffold.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/widgets/hub_tile_card.h"
#include "app/widgets/not_available_page.h"
#include "app/widgets/status_banner.h"
#include "platform/async/fake_timers.h"
#include "platform/desktop/launcher.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/ui_harness.h"
#include "ui/bounded_width.h"
#include "ui/chip.h"
#include "ui/shell.h"

namespace ov {
namespace {

using json::Json;

// Counts what the hub asks for; the record and the answers are set by each test.
struct HubCalls {
  // None lets the read end normally with neither details nor errors, which the hub shows as a page
  // without details.
  std::optional<Json> record;
  bool totp = false;
  std::optional<Json> reportRequestData;
  // The counters run over all hubs of a test, because their backends share one HubCalls.
  int detailsLoads = 0;
  int totpLoads = 0;
  std::vector<std::string> reportRequests;
};

// No read here waits or throws. The calls are shared with the fixture by reference, while the
// email is the backend's own, so two hubs in one test can belong to different users.
class FakeHubBackend : public GenomeHubBackend {
 public:
  FakeHubBackend(HubCalls& calls, std::string email) : calls_(calls), email_(std::move(email)) {}
  async::Task<std::string> userEmail() override { co_return email_; }
  async::Task<DetailsAnswer> getAccountDetails(std::string custID) override {
    ++calls_.detailsLoads;
    DetailsAnswer answer;
    if (calls_.record) {
      // The id asked for goes into a copy, so one record can serve several genomes, as A and B do
      // in the link target test.
      Json record = *calls_.record;
      record["custID"] = custID;
      answer.details = AccountDetails::fromJson(record);
    }
    co_return answer;
  }
  async::Task<bool> totpEnabled() override {
    ++calls_.totpLoads;
    co_return calls_.totp;
  }
  async::Task<std::optional<Json>> getReportRequest(std::string reportCustID) override {
    calls_.reportRequests.push_back(reportCustID);
    co_return calls_.reportRequestData;
  }

 private:
  HubCalls& calls_;
  std::string email_;
};

// Makes a target that no hub has set, to see whether a closing hub leaves it alone.
GenomeLinkTarget targetOf(const std::string& custID) {
  return GenomeLinkTarget{
      custID, "WGS", AccountDetails::fromJson(Json{{"custID", custID}}), {}, ""};
}

// Gives both kinds of tile: nutrition is open, while histamine and Pinnacor are locked because the
// genome is not imputed.
const Json kChipNotImputed{{"account_type", "Microarray"},
                           {"imputed", false},
                           {"has_nutrition_access", true},
                           {"has_histamine_access", true},
                           {"has_pinnacor_access", true}};

class AccountDetailsScreenTest : public ::testing::Test {
 protected:
  const GenomeLinks& links() { return root_.services().genomeLinks; }

  // Searches the window anew at each call. A reload can replace the cards, so tests ask again
  // afterwards and do not keep a pointer.
  std::vector<HubTileCard*> cards() {
    std::vector<HubTileCard*> result;
    for (Gtk::Widget* w : ui_.findAll({}))
      if (auto* card = dynamic_cast<HubTileCard*>(w))
        result.push_back(card);
    return result;
  }
  // Matches the title as shown, so it depends on the display language. Null means no such card,
  // which tests also use to prove that a tile is gone.
  HubTileCard* card(const std::string& title) {
    for (HubTileCard* c : cards())
      if (c->look().title == title)
        return c;
    return nullptr;
  }

  // Returns a hub that has finished loading. The first call also creates the shell, its snackbars
  // on fake time, the localization scope and the window content; later calls push onto the same
  // navigator, so hubs pile up unless the test pops them.
  AccountDetailsScreen& open(HubArguments arguments, std::string email = "ann@example.com") {
    hub_ = Gtk::manage(
        new AccountDetailsScreen(std::move(arguments), root_.services(), routes_,
                                 std::make_unique<FakeHubBackend>(calls_, std::move(email))));
    if (shell_ == nullptr) {
      shell_ = Gtk::manage(new ui::Shell(*hub_));
      shell_->snackbars().useTimers(snackbarTimers_);
      scope_ = std::make_unique<LocalizationScope>(*shell_, std::vector<std::string>{"en"});
      ui_.show(*shell_);
    } else {
      shell_->navigator().push(*hub_);
    }
    AccountDetailsScreen* hub = hub_;
    // The record alone is not enough, as the MFA preference is read after it. Since the count
    // covers all hubs, a test that must see the whole start-up of a later hub sets totpLoads back
    // to 0 first.
    ui_.pumpUntil([&] { return !hub->isLoading() && calls_.totpLoads > 0; });
    ui_.settle();
    return *hub_;
  }
  ui::Navigator& navigator() { return shell_->navigator(); }

  testing::ScratchPreferences prefs_;
  HubCalls calls_;
  // What the hub opens its chat and explorer with; none unless a test sets them.
  HubRoutes routes_;
  test::ScriptedLauncher launcher_;
  // The status banner record the hub reads; none until a test sets it.
  std::optional<json::Json> bannerData_;
  // Reads bannerData_ when the banner is asked for, so a test sets it before open().
  StatusBannerSource banner_{
      [this]() -> async::Task<std::optional<json::Json>> { co_return bannerData_; }};
  // Declared after the preferences, the launcher and the banner source because it takes their
  // addresses: members are built in order of declaration and destroyed in reverse.
  AppRoot root_{settings::InstallationSettings::fromJson(
                    {{"reportBetaTesters", Json::array({"tester@example.com"})},
                     {"webSiteHost", "shop.example"},
                     {"partnerFormulaHost", "formula.example"}}),
                AppRoot::Platform{.preferences = &prefs_.store(),
                                  .launcher = &launcher_.launcher,
                                  .statusBanner = &banner_}};
  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers_;
  test::UiHarness ui_{1000, 900};
  // Null until the first open(), which is how open() tells the first hub from later ones.
  ui::Shell* shell_ = nullptr;
  std::unique_ptr<LocalizationScope> scope_;
  // The hub opened last. It is a managed widget that belongs to its container, so the pointer may
  // be dead once that hub has been popped.
  AccountDetailsScreen* hub_ = nullptr;
};

// The expected titles come from the hub's own sections, so the comparison proves that each tile
// has a card and no card is extra. The six titles named further down pin what this record must
// produce, which the comparison alone would not.
TEST_F(AccountDetailsScreenTest, MicroarrayGenomeNotImputedShowsItsTilesAndChips) {
  calls_.record = kChipNotImputed;
  auto& hub = open(HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
  std::vector<std::string> expected;
  for (const auto& section : hub.sections().tiles)
    for (const HubTile& tile : section)
      expected.push_back(tile.title);
  std::vector<std::string> shown;
  for (HubTileCard* c : cards())
    shown.push_back(c->look().title);
  // Window order is not grid order.
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
  for (const char* title :
       {"Omnivex Nutrition Report", "Histamine Panel", "Pinnacor Panel", "Explore Your Genome",
        "Request Imputation of Your Genome", "Raw Data Downloads"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), title), shown.end()) << title;
  EXPECT_EQ(card("Histamine Panel")->trailingIcon(), "lock");
  EXPECT_EQ(card("Raw Data Downloads")->trailingIcon(), "lock");

  for (const char* chip : {"Microarray", "Not imputed", "Female", "Created Mar 5, 2024"})
    EXPECT_NE(ui_.findByText(chip), nullptr) << chip;
  // The section title is "Your Reports" in the model; the upper case is made on the screen.
  EXPECT_NE(ui_.findByText("YOUR REPORTS"), nullptr);
  EXPECT_NE(ui_.findByText("Orvanta Store"), nullptr);
  // Only unlocked tiles are filed; locked ones are not.
  std::vector<std::string> keys;
  for (const auto& [key, builder] : hub.reportScreens())
    keys.push_back(key);
  EXPECT_EQ(keys, std::vector<std::string>{"nutrition"});
  // A non-tester's start-up does not ask for the beta hormone report.
  EXPECT_TRUE(calls_.reportRequests.empty());
}

// A tile's accessible name starts with its title, has the locked state and the badge after commas,
// and ends with the subtitle. The names are gathered in the order in which the harness lists the
// nodes and compared by position with the tiles in section order.
TEST_F(AccountDetailsScreenTest, ScreenReadersMeetTilesInReadingOrderWithTheirState) {
  calls_.record = kChipNotImputed;
  auto& hub = open(HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
  std::vector<HubTile> tiles;
  for (const auto& section : hub.sections().tiles)
    tiles.insert(tiles.end(), section.begin(), section.end());
  std::vector<std::string> names;
  for (const auto& node : ui_.accessibleNodes()) {
    if (node.role != "push button")
      continue;
    for (const HubTile& tile : tiles) {
      // The comma, or a name equal to the title, keeps out a tile whose title merely begins with
      // the same words.
      if (node.name.starts_with(tile.title + ",") || node.name == tile.title)
        names.push_back(node.name);
    }
  }
  // The loop below uses one index for both lists, so they must be equally long before it runs.
  ASSERT_EQ(names.size(), tiles.size());
  // These two flags guard the test itself: with a record that had no locked or no badged tile, the
  // checks in the loop would pass without having tested anything.
  bool sawLocked = false;
  bool sawBadge = false;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const HubTile& tile = tiles[i];
    EXPECT_TRUE(names[i].starts_with(tile.title)) << i << ": " << names[i];
    EXPECT_EQ(names[i].find(", locked") != std::string::npos, tile.locked) << names[i];
    if (tile.badge) {
      EXPECT_NE(names[i].find(", " + *tile.badge), std::string::npos) << names[i];
    }
    if (tile.subtitle && !tile.subtitle->empty()) {
      EXPECT_TRUE(names[i].ends_with(*tile.subtitle)) << names[i];
    }
    sawLocked = sawLocked || tile.locked;
    sawBadge = sawBadge || tile.badge.has_value();
  }
  EXPECT_TRUE(sawLocked && sawBadge) << "the record shows both kinds of tile";
}

TEST_F(AccountDetailsScreenTest, ContentIsAtMost1000WideCentredTheBannerAtMost900AndNarrowsTo360) {
  bannerData_ =
      json::Json{{"getAppConfig", {{"id", "status_banner"}, {"message", "Maintenance tonight"}}}};
  calls_.record = kChipNotImputed;
  open(HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
  // Wider than both limits, so the page has to stop at 1000 and the banner inside it at 900.
  ASSERT_TRUE(ui_.resize(1400, 900));
  ui_.pumpUntil([&] { return ui_.findByText("Maintenance tonight") != nullptr; });
  ui_.settle();

  auto* bounded = ui_.findFirst<ui::BoundedWidth>();
  ASSERT_NE(bounded, nullptr);
  const Gtk::Allocation outer = bounded->get_allocation();
  const Gtk::Allocation page = bounded->get_child()->get_allocation();
  EXPECT_EQ(page.get_width(), 1000);
  // Compares the space left of the page with the space right of it. In an outer box of 1400 both
  // would be 200; one pixel of difference is allowed for an odd remainder.
  EXPECT_NEAR(page.get_x() - outer.get_x(),
              outer.get_x() + outer.get_width() - page.get_x() - page.get_width(), 1);
  // The text's parent is the frame of the banner, and it is the frame whose width is limited.
  Gtk::Widget* frame = ui_.findByText("Maintenance tonight")->get_parent();
  EXPECT_EQ(frame->get_allocated_width(), 900);

  // Narrower than both: the banner takes the whole width the page gives it.
  ASSERT_TRUE(ui_.resize(700, 900));
  ui_.settle();
  // The page gets less than the 700 of the window, so the banner is measured against the page and
  // not against the window.
  const int pageWidth = bounded->get_child()->get_allocated_width();
  EXPECT_LT(pageWidth, 700);
  EXPECT_EQ(frame->get_allocated_width(), pageWidth);

  // Nothing on the page holds the window wider than a phone.
  int minimum = 0;
  int natural = 0;
  // Asks GTK for the minimum width of the content, since one widget that demands more would keep
  // the whole window wider. The resize below then tries 360 for real.
  ui_.window().get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 360);
  ASSERT_TRUE(ui_.resize(360, 900));
}

// The chosen languages have Cyrillic or accented letters, as in ESZKÖZÖK, DONNÉES and NARZĘDZIA,
// which a conversion that knows only ASCII would leave in lower case.
TEST_F(AccountDetailsScreenTest, SectionTitlesAreUpperCasedInTheDisplayLanguage) {
  calls_.record = kChipNotImputed;
  struct Case {
    const char* language;
    const char* tools;
    const char* yourData;
  };
  const Case cases[] = {
      {"ru", "ИНСТРУМЕНТЫ", "ВАШИ ДАННЫЕ"},
      {"hu", "ESZKÖZÖK", "ADATAI"},
      {"fr", "OUTILS", "VOS DONNÉES"},
      {"pl", "NARZĘDZIA", "TWOJE DANE"},
  };
  for (const Case& c : cases) {
    // Set before the hub is built. The shell and its localization scope stay from the first case,
    // so the later cases also need the running scope to take up the new choice.
    AppLanguage::chosen().setValue(std::string(c.language));
    open(HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
    EXPECT_NE(ui_.findByText(c.tools), nullptr) << c.language;
    EXPECT_NE(ui_.findByText(c.yourData), nullptr) << c.language;
  }
  // The choice is reached through a static function and is not part of the fixture, so it is put
  // back for the tests that follow.
  AppLanguage::chosen().setValue(std::nullopt);
}

TEST_F(AccountDetailsScreenTest, DiagnosticsCarryNeitherTheEmailNorTheWholeGenomeId) {
  // Capturing starts before open(), because the lines of interest are written during the hub's
  // start-up.
  testing::CapturedDiagnostics diagnostics;
  calls_.record = kChipNotImputed;
  open(HubArguments{"GX-20240105-8f3a2c", "Microarray", "FEMALE", "Mar 5, 2024"},
       "jane.doe@example.com");
  std::string all;
  for (const std::string& line : diagnostics.lines())
    all += line + "\n";
  // The two positive checks give the negative ones their meaning: if the hub logged nothing, the
  // email and the id would be absent as well. The id is cut to four characters and an ellipsis, so
  // GX-20240105-8f3a2c becomes GX-2….
  EXPECT_NE(all.find("[GenomeHub]"), std::string::npos) << all;
  EXPECT_NE(all.find("GX-2…"), std::string::npos) << all;
  EXPECT_EQ(all.find("jane.doe"), std::string::npos) << all;
  EXPECT_EQ(all.find("GX-20240105-8f3a2c"), std::string::npos) << all;
}

TEST_F(AccountDetailsScreenTest, SevenTilesInThreeColumnsLeaveTheLastAsWideAsTheOthers) {
  // Seven access flags give seven report tiles, which three columns lay out in rows of 3, 3 and 1.
  // The single tile in the last row must not stretch.
  calls_.record = Json{{"account_type", "WGS"},         {"has_nutrition_access", true},
                       {"has_carrier_access", true},    {"has_celiac_access", true},
                       {"has_depression_access", true}, {"has_fitness_access", true},
                       {"has_dentistry_access", true},  {"has_lactation_access", true}};
  auto& hub = open(HubArguments{"G7", "WGS", "female", ""});
  ASSERT_EQ(hub.sections().of(HubSection::yourReports).size(), 7u);
  std::vector<Gtk::Allocation> boxes;
  for (const HubTile& tile : hub.sections().of(HubSection::yourReports)) {
    HubTileCard* c = card(tile.title);
    ASSERT_NE(c, nullptr) << tile.title;
    boxes.push_back(c->get_allocation());
  }
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_NEAR(boxes[i].get_width(), boxes[0].get_width(), 1) << i;
    // The remainder by 3 is the column: tiles 3 and 6 line up with tile 0, and tile 5 with tile 2.
    EXPECT_EQ(boxes[i].get_x(), boxes[i % 3].get_x()) << i;
  }
  // Tiles 0, 3 and 6 each begin a row, so their tops must go down the page; tiles 3 and 5 share
  // the second row.
  EXPECT_LT(boxes[0].get_y(), boxes[3].get_y());
  EXPECT_LT(boxes[3].get_y(), boxes[6].get_y());
  EXPECT_EQ(boxes[3].get_y(), boxes[5].get_y());

  // At 700 the section is narrower than 900: two columns.
  ASSERT_TRUE(ui_.resize(700, 900));
  // With two columns the third tile begins the second row and so has the same x as the first. The
  // cards are looked up in each round, because the layout may still be changing.
  ui_.pumpUntil([&] {
    HubTileCard* first = card("Omnivex Nutrition Report");
    HubTileCard* third = card("Celiac Panel");
    return first && third && third->get_allocation().get_x() == first->get_allocation().get_x();
  });
  ui_.screenshot("hub_two_columns.png");
  // Below 600 one column.
  ASSERT_TRUE(ui_.resize(560, 900));
  // With one column it is already the second tile that lies under the first.
  ui_.pumpUntil([&] {
    HubTileCard* first = card("Omnivex Nutrition Report");
    HubTileCard* second = card("Carrier Status Panel");
    return first && second && second->get_allocation().get_x() == first->get_allocation().get_x();
  });
  ui_.screenshot("hub_one_column.png");
}

TEST_F(AccountDetailsScreenTest, LayoutOfTheHub) {
  bannerData_ =
      json::Json{{"getAppConfig", {{"id", "status_banner"}, {"message", "Maintenance tonight"}}}};
  calls_.record = kChipNotImputed;
  open(HubArguments{"G1", "Microarray", "FEMALE", "Mar 5, 2024"});
  // The banner comes from a read of its own that open() does not wait for, and the audit should
  // cover the page with the banner on it.
  ui_.pumpUntil([&] { return ui_.findByText("Maintenance tonight") != nullptr; });
  ASSERT_NE(card("Explore Your Genome"), nullptr);
  ui_.auditLayout();
}

// The chips are type, gender and date; a WGS genome has none for imputation. An empty date still
// leaves its chip with "Created ", and nutrition access set to false brings the detoxification
// tile.
TEST_F(AccountDetailsScreenTest, WgsGenomeHasThreeChipsAndNoDataSection) {
  calls_.record = Json{{"account_type", "WGS"}, {"has_nutrition_access", false}};
  open(HubArguments{"G2", "WGS", "male", ""});
  std::size_t chips = 0;
  for (Gtk::Widget* w : ui_.findAll({}))
    chips += dynamic_cast<ui::Chip*>(w) != nullptr;
  EXPECT_EQ(chips, 3u);
  EXPECT_NE(ui_.findByText("Created "), nullptr);
  EXPECT_EQ(ui_.findByText("YOUR DATA"), nullptr);
  EXPECT_NE(ui_.findByText("Detoxification & Methylation Panel"), nullptr);
}

// The id is known from the arguments, but without a record there are no tiles, and the hub does
// not offer itself as the target of genome links.
TEST_F(AccountDetailsScreenTest, MissingRecordShowsNoDetailsAndSetsNoTarget) {
  open(HubArguments{"G3", "WGS", "", ""});
  EXPECT_NE(ui_.findByText("No account details available."), nullptr);
  EXPECT_TRUE(cards().empty());
  EXPECT_FALSE(links().target());
}

// One walk through a single hub, where each step builds on the state the last one left. After
// open() both counters stand at 1, and a return may raise only the counter of the read it calls
// for.
TEST_F(AccountDetailsScreenTest, TilesOpenTheirScreensAndReturnsReloadWhatTheyChange) {
  calls_.record = kChipNotImputed;
  open(HubArguments{"G1", "Microarray", "female", ""});
  ASSERT_EQ(calls_.detailsLoads, 1);
  ASSERT_EQ(calls_.totpLoads, 1);

  // The nutrition tile opens its report screen; closing it reloads nothing.
  ASSERT_TRUE(ui_.click(*card("Omnivex Nutrition Report")));
  ui_.settle();
  EXPECT_NE(dynamic_cast<LegacyReportScreen*>(navigator().top()), nullptr);
  navigator().pop();
  ui_.settle();

  // A locked tile leads to the imputation request; its return reloads the record.
  calls_.record = Json{{"account_type", "Microarray"},
                       {"imputed", true},
                       {"has_nutrition_access", true},
                       {"has_histamine_access", true}};
  // The changed record is in place before the click, but the hub reads it only when the imputation
  // page closes.
  ASSERT_TRUE(ui_.click(*card("Histamine Panel")));
  ui_.settle();
  auto* imputation = dynamic_cast<ImputationRequestScreen*>(navigator().top());
  ASSERT_NE(imputation, nullptr);
  EXPECT_EQ(imputation->model().custID(), "G1");
  navigator().pop();
  // The counter rises as soon as the read begins, so the loading flag is needed as well to know
  // that the page has been built again.
  ui_.pumpUntil([&] { return calls_.detailsLoads == 2 && !hub_->isLoading(); });
  ui_.settle();
  ASSERT_NE(card("Histamine Panel"), nullptr);
  EXPECT_EQ(card("Histamine Panel")->trailingIcon(), "chevron_right");
  EXPECT_EQ(calls_.totpLoads, 1);

  // The locked downloads lead to the profile; its return re-reads the MFA preference.
  calls_.totp = true;
  // The preference is already on in the backend, but the open hub does not know it, so the locked
  // tile is still there to click.
  ASSERT_TRUE(ui_.click(*card("Raw Data Downloads")));
  ui_.settle();
  navigator().pop();
  ui_.pumpUntil([&] { return card("Get My Raw Imputed Data") != nullptr; });
  EXPECT_EQ(calls_.totpLoads, 2);
  EXPECT_EQ(calls_.detailsLoads, 2);
  EXPECT_EQ(card("Raw Data Downloads"), nullptr);

  // With two-factor sign-in the two downloads open their screens with their own arguments.
  const struct {
    const char* tile;
    const char* reportType;
    const char* title;
    std::optional<std::string> failed;
  } downloads[] = {
      {"Download My Uploaded Data", "normal_data_download", "Your Uploaded Genome Data",
       "Your data file isn't available yet. Please contact support@orvanta.example."},
      {"Get My Raw Imputed Data", "imputed_data_download", "Imputed Data Download", {}},
  };
  for (const auto& d : downloads) {
    SCOPED_TRACE(d.tile);
    ASSERT_NE(card(d.tile), nullptr);
    ASSERT_TRUE(ui_.click(*card(d.tile)));
    ui_.settle();
    // Both downloads use the same screen class, so only the arguments show that the right one was
    // opened.
    auto* screen = dynamic_cast<ImputedDataDownloadScreen*>(navigator().top());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->model().arguments().reportType, d.reportType);
    EXPECT_EQ(screen->model().arguments().title, d.title);
    EXPECT_EQ(screen->model().arguments().custID, "G1");
    EXPECT_EQ(screen->model().arguments().failedMessage, d.failed);
    navigator().pop();
    ui_.settle();
  }
}

// The link target is shared by all hubs: an opening hub replaces it, and a closing hub may clear
// it only while it is still its own.
TEST_F(AccountDetailsScreenTest, GenomeLinkTargetFollowsTheHubsOnTheStack) {
  calls_.record = kChipNotImputed;
  auto& first = open(HubArguments{"A", "Microarray", "female", ""});
  ASSERT_TRUE(links().target());
  EXPECT_EQ(links().target()->custID, "A");
  EXPECT_EQ(links().target()->sex, "female");
  EXPECT_EQ(links().target()->reportScreens.size(), first.reportScreens().size());
  EXPECT_EQ(links().target()->reportScreens.count("nutrition"), 1u);

  // A second hub takes over; closing it clears its own target only.
  auto& second = open(HubArguments{"B", "Microarray", "male", ""});
  EXPECT_EQ(links().target()->custID, "B");
  // Puts a foreign target over the one of hub B, so that closing B has something it must leave in
  // place.
  root_.services().genomeLinks.setTarget(targetOf("C"));
  // Whatever the closed hub does as it goes, it has done once it is freed.
  bool freed = false;
  // The callback runs when the hub's sigc::trackable base is destroyed, after the destructor of
  // the screen itself. A depth of 1 alone would show only that the page had left the navigator.
  second.add_destroy_notify_callback(&freed, [](void* flag) -> void* {
    *static_cast<bool*>(flag) = true;
    return nullptr;
  });
  navigator().pop();
  ui_.pumpUntil([&] { return navigator().depth() == 1 && freed; });
  ASSERT_TRUE(links().target());
  EXPECT_EQ(links().target()->custID, "C");

  // This time nobody takes over, so closing B clears the target. Hub A lies beneath it but does
  // not become the target again.
  open(HubArguments{"B", "Microarray", "male", ""});
  navigator().pop();
  ui_.pumpUntil([&] { return !links().target(); });
}

TEST_F(AccountDetailsScreenTest, PathwayJumpOpensTheReportOnceAndChatJumpFollowsIt) {
  int chats = 0;
  std::vector<std::optional<std::string>> chatPanels;
  std::vector<std::size_t> chatMapSizes;
  // Set before open(), because the hub receives the routes in its constructor.
  routes_ = HubRoutes{.reportChatConfigured = [] { return true; },
                      .reportChat = [&](const std::string& custID, const ReportScreens& screens,
                                        const std::optional<std::string>& panel) -> Gtk::Widget* {
                        ++chats;
                        EXPECT_EQ(custID, "G1");
                        chatPanels.push_back(panel);
                        chatMapSizes.push_back(screens.size());
                        return Gtk::manage(new NotAvailablePage("chat"));
                      }};
  calls_.record =
      Json{{"account_type", "Microarray"}, {"imputed", false}, {"has_nutrition_access", false}};
  HubArguments arguments{"G1", "Microarray", "female", ""};
  arguments.openPathway = true;
  arguments.openChat = true;
  open(arguments);
  // Three pages: the hub, the report and the chat.
  ui_.pumpUntil([&] { return navigator().depth() == 3; });
  EXPECT_EQ(chats, 1);
  // The jump opens the chat for the whole genome, without choosing a panel.
  EXPECT_EQ(chatPanels.at(0), std::nullopt);
  EXPECT_EQ(chatMapSizes.at(0), 1u);  // detox
  // Taking off the top page shows the order of the jumps: the report must have been opened first
  // to lie beneath the chat.
  navigator().pop();
  ui_.settle();
  // The detox report is under the chat.
  auto* report = dynamic_cast<LegacyReportScreen*>(navigator().top());
  ASSERT_NE(report, nullptr);
  navigator().pop();
  ui_.settle();

  // A reload of the record does not jump again.
  ASSERT_TRUE(ui_.click(*card("Request Imputation of Your Genome")));
  ui_.settle();
  navigator().pop();
  // The hub still has openPathway and openChat in its arguments, so the finished reload is the
  // moment at which a second jump would show.
  ui_.pumpUntil([&] { return calls_.detailsLoads == 2 && !hub_->isLoading(); });
  ui_.settle();
  EXPECT_EQ(navigator().depth(), 1u);
  EXPECT_EQ(chats, 1);
  EXPECT_NE(card("Ask About Your Reports"), nullptr);
}

// The request goes in as it is, so a string stays a string and the hub has to unwrap it.
Json reportRequestAnswer(Json request) {
  return Json{{"getReportRequestSecure", {{"found", true}, {"reportRequest", std::move(request)}}}};
}

TEST_F(AccountDetailsScreenTest, BetaHormoneReportOfATesterAddsTheHormoneTile) {
  const struct {
    const char* name;
    std::optional<Json> data;
    bool tile;
  } cases[] = {
      {"completed, wrapped as text",
       reportRequestAnswer(Json(Json{{"status", "completed"}}.dump())), true},
      {"still processing", reportRequestAnswer(Json{{"status", "processing"}}), false},
      {"errors", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // Hormone access is off in the record, so the tile depends on the beta report alone.
    calls_.record = Json{{"account_type", "WGS"}, {"has_hormone_access", false}};
    calls_.reportRequestData = c.data;
    // The list is compared as a whole and open() waits for totpLoads to rise above 0, so both have
    // to start afresh in each case.
    calls_.reportRequests.clear();
    calls_.totpLoads = 0;
    auto& hub =
        open(HubArguments{"GX-20240105-8f3a2c", "WGS", "female", ""}, " Tester@Example.com");
    // The whole id: only log lines shorten it.
    EXPECT_EQ(calls_.reportRequests, std::vector<std::string>{"hormone_GX-20240105-8f3a2c"})
        << c.name;
    EXPECT_EQ(hub.betaHormoneReady(), c.tile) << c.name;
    // The first hub, which has this tile, stays at the bottom of the navigator, so the later cases
    // rely on the search not reaching a covered page.
    HubTileCard* hormone = card("Hormone Panel");
    EXPECT_EQ(hormone != nullptr, c.tile) << c.name;
    if (hormone != nullptr) {
      EXPECT_EQ(hormone->look().badge, "BETA");
    }
    // The first hub is the root page and stays; a later one is removed before the next case.
    if (navigator().depth() > 1)
      navigator().pop();
    ui_.settle();
  }
}

TEST_F(AccountDetailsScreenTest, StoreBannerAndPartnerTileOpenTheirPagesOrSayTheyCannot) {
  test::ScriptedLauncher& launcher = launcher_;
  calls_.record = kChipNotImputed;
  open(HubArguments{"G-1", "Microarray", "female", ""});
  Gtk::Widget* banner = ui_.findByName("hub-store-banner");
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(ui_.click(*banner));
  const std::string store =
      "https://shop.example/redirect_orvanta_store.php?custID=G-1&src=app_account_store_banner"
      "&platform=linux";
  // The browser is used in two steps: first the question whether the address can be opened, then
  // the launch itself.
  ui_.pumpUntil([&] { return launcher.calls.size() == 2; });
  EXPECT_EQ(launcher.calls[0], "canLaunch " + store);
  EXPECT_EQ(launcher.calls[1], "launch " + store);

  launcher.canLaunch = false;
  launcher.calls.clear();
  ASSERT_TRUE(ui_.click(*card("Get Your VitaminLab Formula")));
  const std::string partner = "https://formula.example/custom/G-1";
  ui_.pumpUntil([&] { return shell_->snackbars().currentText() == "Couldn't open " + partner; });
  // After a refused question no launch is tried; the message with the address is the only result.
  EXPECT_EQ(launcher.calls, std::vector<std::string>{"canLaunch " + partner});

  // A page the browser refuses opens inside the application, without a message.
  launcher.canLaunch = true;
  launcher.launches = false;
  // On fake time the earlier message would stay up, so it is cleared to let the empty text at the
  // end prove that this step said nothing.
  shell_->snackbars().clear();
  ASSERT_TRUE(ui_.click(*banner));
  ui_.pumpUntil([&] { return dynamic_cast<InAppWebPage*>(navigator().top()) != nullptr; });
  EXPECT_EQ(shell_->snackbars().currentText(), "");
}

TEST_F(AccountDetailsScreenTest, ChatStatusLoadStartsOnceTheEmailIsKnown) {
  int loads = 0;
  // Only the status load is given and reportChatConfigured is left out: the load starts all the
  // same, but no chat tile appears.
  routes_ = HubRoutes{.loadReportChatStatus = [&]() -> async::Task<void> {
    ++loads;
    co_return;
  }};
  calls_.record = kChipNotImputed;
  open(HubArguments{"G1", "Microarray", "female", ""});
  EXPECT_EQ(loads, 1);
  // Without a configured chat there is no chat tile and no ask action.
  EXPECT_EQ(card("Ask About Your Reports"), nullptr);
}

// Goes through the panel names one by one, so a name that the factory does not know fails with the
// panel in its message.
TEST_F(AccountDetailsScreenTest, PanelTableBuildsTheReportScreens) {
  for (const char* panel :
       {"nutrition", "detox", "depression", "carrier", "celiac", "critical_basic", "critical_wgs",
        "critical_basic_v2", "dentistry", "fitness", "lactation"}) {
    LegacyScreenConfig config{.panel = panel,
                              .title = "Report",
                              .sourcePanel = panel,
                              .variants = {"microarray"},
                              .searchHint = "Search genes, supplements or foods"};
    // The factory picks the screen by the panel in the config and returns a plain widget, so the
    // cast below checks its real type.
    Gtk::Widget* screen =
        makeLegacyReportScreen(config, "G1", LegacyReportServices::of(root_.services()));
    auto* report = dynamic_cast<LegacyReportScreen*>(screen);
    ASSERT_NE(report, nullptr) << panel;
    // Critical genetics v2 has no page of older reports, and nutrition's comes from the hub.
    const std::string name = panel;
    EXPECT_EQ(report->offersOlderReports(), name != "critical_basic_v2" && name != "nutrition")
        << panel;
    // The screen was never put into a container, so no parent would free it.
    delete screen;
  }
  // An unknown panel gives null and not a substitute page, so a caller has to check the result.
  LegacyScreenConfig unknown{.panel = "unknown", .sourcePanel = "unknown"};
  EXPECT_EQ(makeLegacyReportScreen(unknown, "G1", LegacyReportServices::of(root_.services())),
            nullptr);
}

// These are the panels whose report screens offer older reports in the test above, so each such
// offer has a page to lead to.
TEST_F(AccountDetailsScreenTest, OlderReportPagesExistForEveryLegacyPanelButNutrition) {
  for (const char* panel : {"carrier", "celiac", "critical_basic", "critical_wgs", "dentistry",
                            "depression", "detox", "fitness", "lactation"}) {
    LegacyScreenConfig config{.panel = panel, .recordAccountType = "Microarray"};
    Gtk::Widget* page =
        makeLegacyLinksPage(config, "G1", LegacyReportServices::of(root_.services()));
    // The cast gives null both for a missing page and for a page of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<LegacyLinksScaffold*>(page), nullptr) << panel;
    delete page;
  }
  // Nutrition has no entry among these pages and gives null, in line with its report screen not
  // offering older reports here.
  LegacyScreenConfig nutrition{.panel = "nutrition"};
  EXPECT_EQ(makeLegacyLinksPage(nutrition, "G1", LegacyReportServices::of(root_.services())),
            nullptr);
}

}  // namespace
}  // namespace ov
