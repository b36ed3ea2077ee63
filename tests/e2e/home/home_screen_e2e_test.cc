// The home screen against the dev cloud, reached by signing in on the sign-in screen as a person
// would: the remote status banner, and a login whose data is still being linked.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <string>

#include "app/app_root.h"
#include "app/genome_list/accounts_screen.h"
#include "app/home/home_screen.h"
#include "app/l10n/app_language.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/status_banner.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/support/keyring_session.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/sortable_table.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;
using testing::DevCloud;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

class HomeScreenE2eTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    AppLanguage::chosen().setValue(std::string("en"));
    root_ = std::make_unique<AppRoot>(testing::DevCloud::installation(),
                                      AppRoot::Platform{.preferences = &prefs_.store()});
    cloud().configure(amplifyConfig);
  }

  void TearDown() override {
    if (cloud().auth().isSignedIn()) {
      run(cloud().auth().signOut());
    }
    AppLanguage::chosen().setValue(std::nullopt);
  }

  cloud::CloudClient& cloud() { return root_->cloud(); }

  // The interface root of a passed gate, signed in on its sign-in screen.
  HomeScreen& signInToHome(UiHarness& ui, const std::string& email, const std::string& password) {
    auto* app = Gtk::make_managed<MyApp>(
        VersionGateResult{.blocked = false, .version = "1.0.0", .build = 1}, root_->services());
    ui.show(*app);
    ui.type(*ui.findByName("sign-in-email"), email);
    ui.type(*ui.findByName("sign-in-password"), password);
    EXPECT_TRUE(ui.click(*ui.findByName("sign-in-main")));
    ui.pumpUntil([&] { return ui.findFirst<HomeScreen>() != nullptr; });
    return *ui.findFirst<HomeScreen>();
  }

  // A new login, confirmed, signed out again.
  std::string newLogin(const std::string& tag) {
    const std::string email = DevCloud::uniqueEmail(tag);
    run(cloud().auth().signUp(email, kPassword, email));
    run(cloud().auth().confirmSignUp(email, DevCloud::lastCode(http_, email)));
    return email;
  }

  static constexpr const char* kPassword = "Fresh#Pass2026";
  testing::ScratchPreferences prefs_;
  std::unique_ptr<AppRoot> root_;
  http::Client http_;
};

TEST_F(HomeScreenE2eTest, DemoLoginSeesTheStatusBannerOfTheRemoteRow) {
  const std::string text = "Planned maintenance " + DevCloud::uniqueEmail("banner");
  testing::AppConfigRow banner(http_, {{"id", "status_banner"},
                                       {"platform", "all"},
                                       {"minVersion", "0.0.0"},
                                       {"forceUpdate", false},
                                       {"message", "  " + text + "  "}});
  UiHarness ui;
  HomeScreen& home = signInToHome(ui, "demo@orvanta.test", "OrvantaDemo#2026");
  ui.pumpUntil([&] { return ui.findByText(text) != nullptr; });
  ui.pumpUntil([&] { return !home.model().state().loading; });
  // Three genomes, no notice; the pathway card offers the choice of a genome.
  EXPECT_EQ(home.model().state().genomes.size(), 3u);
  EXPECT_EQ(ui.findFirst<AccountSyncNotice>(), nullptr);
  EXPECT_NE(ui.findByText("Orvanta Dashboard"), nullptr);
  EXPECT_NE(ui.findByText("Accounts"), nullptr);
  ui.screenshot("home_screen_e2e.png");
}

TEST_F(HomeScreenE2eTest, LinkingNoticeTurnsIntoTheGenomeListOnceLinked) {
  const std::string email = newLogin("linking");
  // The login's Account exists but cannot be read by it yet.
  testing::devCloudControl(http_, http::Method::Post, "/accounts/link",
                           {{"email", email}, {"linked", false}});

  UiHarness ui;
  HomeScreen& home = signInToHome(ui, email, kPassword);
  ui.pumpUntil([&] {
    return ui.findByText("We found your DNA data: connecting it to your login") != nullptr;
  });
  auto* notice = ui.findFirst<AccountSyncNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->body().find(email), std::string::npos) << notice->body();
  // The link poll runs (every 30 seconds); the user does not wait for it here.
  EXPECT_TRUE(home.model().linkPoll().timerRunning());

  const std::string custID = "e2e00000-0000-4000-8000-" + email.substr(8, 8) + "0001";
  testing::devCloudControl(
      http_, http::Method::Post, "/accounts/link",
      {{"email", email},
       {"account_data",
        {{{"custID", custID},
          {"account_type", "Microarray"},
          {"gender", "female"},
          {"creationTime", "2026-03-04T10:00:00.000Z"}}}},
       {"details", {{{"custID", custID}, {"account_type", "Microarray"}, {"imputed", false}}}}});

  // The notice's own action, as the user would press it instead of waiting for the poll.
  ASSERT_TRUE(ui.click(notice->checkAgain()));
  ui.pumpUntil([&] { return ui.findFirst<AccountSyncNotice>() == nullptr; });
  EXPECT_FALSE(home.model().linkPoll().timerRunning());
  ASSERT_EQ(home.model().state().genomes.size(), 1u);
  // The dev cloud configures the report chat, whose card takes the pathway card's place.
  EXPECT_NE(ui.findByText("Ask a question", Role::button), nullptr);

  Gtk::Widget* accounts = ui.findByText("Accounts");
  ASSERT_NE(accounts, nullptr);
  ASSERT_TRUE(ui.click(*accounts));
  ui.pumpUntil([&] { return ui.findFirst<AccountsScreen>() != nullptr; });
  ui.pumpUntil([&] { return ui.findFirst<ui::SortableTable>() != nullptr; });
  auto* table = ui.findFirst<ui::SortableTable>();
  ASSERT_EQ(table->rowCount(), 1u);
  EXPECT_EQ(table->shownText(0, 0), custID);
  ui.screenshot("genome_list_after_linking_e2e.png");
}

}  // namespace
}  // namespace ov
