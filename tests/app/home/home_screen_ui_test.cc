#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "app/home/home_screen.h"
#include "app/l10n/localization_scope.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/not_available_page.h"
#include "app/widgets/status_banner.h"
#include "platform/async/fake_clock.h"
#include "platform/prefs/test_preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

class HomeScreenUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StatusBanner::resetForTesting();
    StatusBanner::setFetch([]() -> async::Task<std::optional<json::Json>> {
      co_return json::Json{
          {"getAppConfig", {{"id", "status_banner"}, {"message", " Maintenance tonight "}}}};
    });
  }
  void TearDown() override {
    StatusBanner::setFetch({});
    StatusBanner::resetForTesting();
  }

  HomeDependencies deps() {
    HomeDependencies d;
    d.readEmail = []() -> async::Task<std::optional<std::string>> {
      co_return std::string("user@x.example");
    };
    d.readAccount = [this](std::string) -> async::Task<AccountRead> { co_return account; };
    d.isCurrentUserAdmin = []() -> async::Task<bool> { co_return false; };
    d.watchEnabledFor = [](const std::string&) { return false; };
    d.countAlmanix = []() -> std::size_t { return 267; };
    d.pendingSync = &pendingSync;
    d.forumAccess = &forum;
    d.clock = &clock;
    d.settings = &settings;
    return d;
  }

  prefs::TestPreferences preferences;
  async::FakeClock clock;
  PendingAccountSync pendingSync{preferences.store(), clock,
                                 []() -> async::Task<std::optional<std::set<std::string>>> {
                                   co_return std::set<std::string>{};
                                 }};
  settings::InstallationSettings settings;
  ForumAccess forum{
      clock, []() -> async::Task<std::optional<json::Json>> { co_return std::nullopt; }, settings};
  AccountRead account;
  // Last, so the screens go before the services they were given.
  test::UiHarness ui;
};

TEST_F(HomeScreenUiTest, StatusBannerLinkingNoticeTitleAndTiles) {
  account.errors = {{"Not Authorized to access getAccount on type Query", "Unauthorized"}};
  auto* home = Gtk::make_managed<HomeScreen>(deps());
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  LocalizationScope scope(*shell, {"en"});
  ui.show(*shell);
  ASSERT_TRUE(ui.pumpUntil([&] { return ui.findByText("Maintenance tonight") != nullptr; }));
  ASSERT_TRUE(ui.pumpUntil([&] {
    return ui.findByText("We found your DNA data: connecting it to your login") != nullptr;
  }));
  EXPECT_NE(ui.findByText("260+ supplements & nutrients"), nullptr);
  ui.screenshot("home_screen_linking.png");
  EXPECT_TRUE(ui.pumpUntil([&] { return ui.findByText("Orvanta Dashboard") != nullptr; }));
  EXPECT_EQ(ui.findByText("Chat"), nullptr);
  EXPECT_EQ(ui.findByText("Forums"), nullptr);

  // The dismissed banner stays away on this screen.
  auto* banner = ui.findFirst<StatusBanner>();
  ASSERT_NE(banner, nullptr);
  Gtk::Widget* dismiss = nullptr;
  for (Gtk::Widget* w : ui.findAll({.role = test::Role::button})) {
    if (w->get_tooltip_text() == "Dismiss")
      dismiss = w;
  }
  ASSERT_NE(dismiss, nullptr);
  ASSERT_TRUE(ui.click(*dismiss));
  EXPECT_TRUE(ui.pumpUntil([&] { return ui.findByText("Maintenance tonight") == nullptr; }));

  ASSERT_TRUE(ui.resize(599, 700));
  EXPECT_TRUE(ui.pumpUntil([&] { return ui.findByText("Orvanta") != nullptr; }));

  // The linked account turns the notice into the genome list's tiles and the genome card.
  account = AccountRead{};
  account.found = true;
  account.accountData = R"([{"custID":"111"}])";
  auto* notice = ui.findFirst<AccountSyncNotice>();
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(ui.click(notice->checkAgain()));
  EXPECT_TRUE(ui.pumpUntil([&] { return ui.findFirst<AccountSyncNotice>() == nullptr; }));
  EXPECT_NE(ui.findByText("See my pathway pattern"), nullptr);

  Gtk::Widget* accounts = ui.findByText("Accounts");
  ASSERT_NE(accounts, nullptr);
  ASSERT_TRUE(ui.click(*accounts));
  EXPECT_TRUE(ui.pumpUntil([&] { return shell->navigator().depth() == 2; }));
  EXPECT_NE(dynamic_cast<NotAvailablePage*>(shell->navigator().top()), nullptr);
}

}  // namespace
}  // namespace ov
