/*
 * Drives the real home screen in a test window and checks what a user sees and can reach from it.
 * The fixture supplies fake accounts, a fake clock and services without a server; a test sets the
 * account to be read, builds a HomeScreen inside a Shell, shows it and pumps the event loop until
 * the expected text or widget appears. Screen and services share the fixture's members by pointer
 * or reference, so a change to the account or the upload job reaches a screen that is already
 * showing. Account, stored job and snackbar timers have to be in place before the window is shown,
 * because loading runs as soon as the loop is pumped.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/home/home_screen.h"
#include "app/l10n/localization_scope.h"
#include "app/upload/upload_launcher.h"
#include "app/upload/wgs_upload_screen.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/home_banners.h"
#include "app/widgets/not_available_page.h"
#include "app/widgets/status_banner.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/offline_wgs_upload_backend.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/dialog.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Member order matters here: pendingSync, forum, uploads and launcher are built from members
// declared above them, and C++ destroys members in reverse order. Moving a service above something
// it refers to would leave it with a reference to an object not yet built, or already gone.
class HomeScreenUiTest : public ::testing::Test {
 protected:
  // The message is padded with blanks, while the first test looks for "Maintenance tonight", so
  // the trimming of the text is covered too.
  StatusBannerSource banner_{[]() -> async::Task<std::optional<json::Json>> {
    co_return json::Json{
        {"getAppConfig", {{"id", "status_banner"}, {"message", " Maintenance tonight "}}}};
  }};

  // Gives the screen pointers to fixture members, not copies, so the fixture has to outlive the
  // screens built from the result.
  HomeDependencies deps() {
    HomeDependencies d;
    d.readEmail = []() -> async::Task<std::optional<std::string>> {
      co_return std::string("user@x.example");
    };
    // Copies the account when the coroutine runs, not when deps() is called. A test can therefore
    // assign a new account and have the next re-check pick it up.
    d.readAccount = [this](std::string) -> async::Task<AccountRead> { co_return account; };
    d.isCurrentUserAdmin = []() -> async::Task<bool> { co_return false; };
    d.watchEnabledFor = [](const std::string&) { return false; };
    // 267 entries appear on the tile as "260+ supplements & nutrients", which the first test
    // checks.
    d.countAlmanix = []() -> std::size_t { return 267; };
    d.pendingSync = &pendingSync;
    d.forumAccess = &forum;
    d.clock = &clock;
    d.settings = &settings;
    d.assets = &assets;
    return d;
  }

  testing::ScratchPreferences preferences;
  assets::AssetBundle assets{testing::sourceDir() / "assets"};
  async::FakeClock clock;
  PendingAccountSync pendingSync{preferences.store(), clock,
                                 []() -> async::Task<std::optional<std::set<std::string>>> {
                                   co_return std::set<std::string>{};
                                 }};
  settings::InstallationSettings settings;
  // The switch read yields nothing and the settings list no testers, so the Chat and Forums tiles
  // stay away in the first test.
  ForumAccess forum{
      clock, []() -> async::Task<std::optional<json::Json>> { co_return std::nullopt; }, settings};
  AccountRead account;

  // Answers as if the user had closed the file dialog without choosing, so no test waits for a
  // real dialog.
  class NoPicker : public upload::WgsFilePicker {
   public:
    async::Task<std::optional<std::string>> pick(Gtk::Widget&) override { co_return std::nullopt; }
  };
  testing::OfflineWgsUploadBackend noServer;
  NoPicker noPicker;
  upload::WgsUploadService uploads{noServer, preferences.store(), clock};
  upload::UploadLauncher launcher{{uploads, noPicker, {}, {}, "www.orvanta.example"}};
  async::FakeTimers snackbarTimers;
  // Last, so the screens go before the services they were given.
  test::UiHarness ui;
};

TEST_F(HomeScreenUiTest, StatusBannerLinkingNoticeTitleAndTiles) {
  // An account that is not found, with this error, stands for a login without a linked account:
  // the screen shows the linking notice.
  account.errors = {{"Not Authorized to access getAccount on type Query", "Unauthorized"}};
  // Managed widgets are owned by the container they are put in, so the test keeps plain pointers
  // and deletes nothing.
  auto* home = Gtk::make_managed<HomeScreen>(deps(), HomeRoutes{}, &banner_);
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  // The banner text comes from a coroutine, so it is waited for and not expected right after
  // show().
  ui.pumpUntil([&] { return ui.findByText("Maintenance tonight") != nullptr; });
  ui.pumpUntil([&] {
    return ui.findByText("We found your DNA data: connecting it to your login") != nullptr;
  });
  EXPECT_NE(ui.findByText("260+ supplements & nutrients"), nullptr);
  ui.screenshot("home_screen_linking.png");
  ui.pumpUntil([&] { return ui.findByText("Orvanta Dashboard") != nullptr; });
  EXPECT_EQ(ui.findByText("Chat"), nullptr);
  EXPECT_EQ(ui.findByText("Forums"), nullptr);

  // The dismissed banner stays away on this screen.
  auto* banner = ui.findFirst<StatusBanner>();
  ASSERT_NE(banner, nullptr);
  Gtk::Widget* dismiss = nullptr;
  // The button is recognised by its tooltip; other buttons on the screen are passed over.
  for (Gtk::Widget* w : ui.findAll({.role = test::Role::button})) {
    if (w->get_tooltip_text() == "Dismiss")
      dismiss = w;
  }
  ASSERT_NE(dismiss, nullptr);
  ASSERT_TRUE(ui.click(*dismiss));
  ui.pumpUntil([&] { return ui.findByText("Maintenance tonight") == nullptr; });

  // At 599 px the title is the short "Orvanta"; in the wider window above it was "Orvanta
  // Dashboard".
  ASSERT_TRUE(ui.resize(599, 700));
  ui.pumpUntil([&] { return ui.findByText("Orvanta") != nullptr; });

  // The linked account turns the notice into the genome list's tiles and the genome card.
  account = AccountRead{};
  // The screen is not rebuilt: the click on checkAgain() below makes it read the account again,
  // and it then gets this linked one.
  account.found = true;
  account.accountData = R"([{"custID":"111"}])";
  auto* notice = ui.findFirst<AccountSyncNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(ui.click(notice->checkAgain()));
  ui.pumpUntil([&] { return ui.findFirst<AccountSyncNotice>() == nullptr; });
  EXPECT_NE(ui.findByText("See my pathway pattern"), nullptr);

  // The empty HomeRoutes names no page for this tile, so pressing it pushes NotAvailablePage on
  // top of home, giving a depth of 2.
  Gtk::Widget* accounts = ui.findByText("Accounts");
  ASSERT_NE(accounts, nullptr);
  ASSERT_TRUE(ui.click(*accounts));
  ui.pumpUntil([&] { return shell->navigator().depth() == 2; });
  EXPECT_NE(dynamic_cast<NotAvailablePage*>(shell->navigator().top()), nullptr);
}

TEST_F(HomeScreenUiTest, AKeptUploadIsOfferedForResumingAndTheTileFollowsTheService) {
  account.found = true;
  account.accountData = R"([{"custID":"111"}])";
  // An upload kept from an earlier run, a quarter sent; its file is gone since.
  upload::WgsUploadJob job;
  job.custID = "c0ffee00-0000-4000-8000-000000000001";
  // The path lies in the scratch directory but no file is created there, so resuming finds nothing
  // to read.
  job.path = (preferences.file().parent_path() / "gone.bam").string();
  job.fileName = "gone.bam";
  job.format = "bam";
  // Four parts of 65536 bytes make 262144 bytes. One part has an etag below, so 1 of 4 is sent and
  // both the offer and the tile show 25%.
  job.sizeBytes = 4 * 65536;
  job.mtimeMs = 1;
  job.partSize = 65536;
  job.totalParts = 4;
  job.etags = {{1, "\"a\""}};
  // The service was constructed with the fixture, before this entry existed. The offer therefore
  // depends on the service reading the store later, once the screen is there.
  preferences.store().set(upload::WgsUploadService::kPreferenceKey, job.toJson().dump());

  auto* home = Gtk::make_managed<HomeScreen>(deps(), HomeRoutes{.uploads = &launcher}, &banner_);
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  // The offer stays until the test has used it: its time passes only when the test says.
  shell->snackbars().useTimers(snackbarTimers);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  ui.pumpUntil([&] { return !home->model().state().loading; });
  ui::SnackbarHost* snackbar = ui::SnackbarHost::of(*home);
  ASSERT_NE(snackbar, nullptr);
  ui.pumpUntil([&] { return snackbar->showing(); });
  EXPECT_EQ(snackbar->currentText(), "Resume upload of gone.bam (25%)?");
  // The upload tile shows the share sent.
  ui.pumpUntil([&] { return ui.findByText("25%") != nullptr; });
  ui.screenshot("home_resume_upload.png");

  // The offer's action resumes (the file is gone: the screen says so) and opens the screen.
  Gtk::Widget* resume = ui.findByText("Resume", test::Role::button);
  ASSERT_NE(resume, nullptr);
  ASSERT_TRUE(ui.click(*resume));
  ui.pumpUntil([&] { return shell->navigator().depth() == 2; });
  EXPECT_NE(dynamic_cast<upload::WgsUploadScreen*>(shell->navigator().top()), nullptr);
  // Resuming notices the missing file and stops in fileMismatch, but the job is kept. That is why
  // the tile still leads to the upload screen in the next steps.
  ui.pumpUntil([&] { return uploads.phase() == upload::WgsUploadPhase::fileMismatch; });
  EXPECT_FALSE(snackbar->showing());

  // While the job is held the tile opens the screen again.
  ASSERT_TRUE(shell->navigator().pop());
  ui.pumpUntil([&] { return shell->navigator().depth() == 1; });
  Gtk::Widget* label = ui.findByText("Upload DNA Data");
  ASSERT_NE(label, nullptr);
  // The text belongs to a label inside the tile; the button around it is what takes the click and,
  // further down, the focus.
  auto* tile = dynamic_cast<Gtk::Button*>(label->get_ancestor(GTK_TYPE_BUTTON));
  ASSERT_NE(tile, nullptr);
  ASSERT_TRUE(ui.click(*tile));
  ui.pumpUntil([&] { return shell->navigator().depth() == 2; });
  EXPECT_NE(dynamic_cast<upload::WgsUploadScreen*>(shell->navigator().top()), nullptr);
  ASSERT_TRUE(shell->navigator().pop());
  ui.pumpUntil([&] { return shell->navigator().depth() == 1; });

  // Without a job the share goes and the tile, pressed by keyboard, offers the options.
  uploads.dismiss();
  ASSERT_EQ(uploads.job(), nullptr);
  ui.pumpUntil([&] { return ui.findByText("25%") == nullptr; });
  label = ui.findByText("Upload DNA Data");
  ASSERT_NE(label, nullptr);
  tile = dynamic_cast<Gtk::Button*>(label->get_ancestor(GTK_TYPE_BUTTON));
  ASSERT_NE(tile, nullptr);
  tile->grab_focus();
  // Key presses go to the focused widget, so Return is sent after the focus has really arrived.
  ui.pumpUntil([&] { return tile->is_focus(); });
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findFirst<ui::DialogLayer>() != nullptr; });
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button",
                                             "Upload a WGS file from this computer"));
  // The options come as a dialog layer over home. No page is pushed, unlike the presses made while
  // a job was held.
  EXPECT_EQ(shell->navigator().depth(), 1u);
}

TEST_F(HomeScreenUiTest, ATileKeepsTheFocusWhileTheModelChanges) {
  account.found = true;
  account.accountData = R"([{"custID":"111"}])";
  auto* home = Gtk::make_managed<HomeScreen>(deps(), HomeRoutes{});
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  ui.pumpUntil([&] { return ui.findByText("Almanix", test::Role::label) != nullptr; });
  // Lets the changes from loading finish before the tile's address is taken, since the rest of the
  // test compares against that address.
  ui.settle();
  Gtk::Widget* tile = ui.findByText("Almanix", test::Role::label)->get_ancestor(GTK_TYPE_BUTTON);
  ASSERT_NE(tile, nullptr);
  tile->grab_focus();
  // The changes are applied one after another to the same screen and add up: the language switches
  // in the window already widened to 1280. The tile must stay the same widget throughout; a
  // rebuilt one would lose the keyboard focus.
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"a check of the login's genomes", [&] { home->model().recheckSync(); }},
      {"a narrow window", [&] { ASSERT_TRUE(ui.resize(599, 700)); }},
      {"a wide window", [&] { ASSERT_TRUE(ui.resize(1280, 700)); }},
      {"another language", [&] { scope.choose("de"); }},
  };
  for (const auto& c : changes) {
    c.make();
    ui.settle();
    EXPECT_EQ(ui.window().get_focus(), tile) << "after " << c.change;
    // Focus alone is not enough, as a tile hidden by a layout change would leave the keyboard user
    // on something invisible.
    EXPECT_TRUE(tile->get_mapped()) << "after " << c.change;
  }
  EXPECT_EQ(ui::accessibleName(*tile), "Almanix");
  scope.choose(std::nullopt);
}

}  // namespace
// The syncing notice and the promotional banner keep the tiles' side margins (a tenth of the window
// on each side) in narrow and wide windows, in either language.
TEST_F(HomeScreenUiTest, TheNoticeAndTheBannerKeepTheTilesSideMargins) {
  // The account keeps its default, not found, so the syncing notice stays on screen together with
  // the promotional banner.
  auto* home = Gtk::make_managed<HomeScreen>(deps(), HomeRoutes{});
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  ui.pumpUntil([&] { return ui.findFirst<HomeBannerCard>() != nullptr; });
  // The widget's left and right edge in window coordinates.
  auto edges = [&](Gtk::Widget& widget) {
    int x = 0, y = 0;
    // GTK returns false when the two widgets share no ancestor or are not realized; x would then
    // stay 0 and the margin checks would mean nothing.
    EXPECT_TRUE(widget.translate_coordinates(ui.window(), 0, 0, x, y));
    return std::pair{x, x + widget.get_allocated_width()};
  };
  for (const char* language : {"en", "de"}) {
    scope.choose(language);
    for (int width : {360, 1280}) {
      ASSERT_TRUE(ui.resize(width, 800));
      ui.settle();
      const std::string where = std::string(language) + " at " + std::to_string(width) + " px";
      // Whole pixels: 36 at 360 px and 128 at 1280 px.
      const int margin = width / 10;
      std::vector<std::pair<std::string, Gtk::Widget*>> shown;
      auto* banner = ui.findFirst<HomeBannerCard>();
      ASSERT_NE(banner, nullptr) << where;
      shown.emplace_back("the banner", banner);
      auto* notice = ui.findFirst<AccountSyncNotice>();
      ASSERT_NE(notice, nullptr) << where;
      shown.emplace_back("the syncing notice", notice);
      for (Gtk::Widget* w : ui.findAll({.role = test::Role::button})) {
        // rfind with position 0 tests for a prefix. Tiles that are not mapped are left out,
        // because they have no current place in the window.
        if (w->get_name().rfind("home-tile-", 0) == 0 && w->get_mapped())
          shown.emplace_back(w->get_name(), w);
      }
      // Banner and notice make two, so at least two tiles must have been found; otherwise the loop
      // below could pass without checking a tile.
      ASSERT_GE(shown.size(), 4u) << where;
      for (const auto& [name, widget] : shown) {
        const auto [left, right] = edges(*widget);
        // One pixel of rounding is allowed on each side: at 360 px the left edge is at least 35
        // and the right edge at most 325.
        EXPECT_GE(left, margin - 1) << name << ", " << where;
        EXPECT_LE(right, width - margin + 1) << name << ", " << where;
      }
      const auto [bannerLeft, bannerRight] = edges(*banner);
      // The checks above would also pass for a banner that is too small. This one makes it fill
      // the space between the margins: at least 286 px of 360, or 1022 px of 1280.
      EXPECT_GE(bannerRight - bannerLeft, width - 2 * margin - 2) << where;
    }
  }
  scope.choose(std::nullopt);
}

}  // namespace ov
