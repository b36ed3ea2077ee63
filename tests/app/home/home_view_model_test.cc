/*
 * Runs the home screen's model without widgets and checks its state after account reads that
 * succeed, fail or are refused. The fixture's make() builds and starts a model on fake
 * dependencies, and waitLoaded() runs the loop until the first load and a re-check, if one is
 * running, are over. Tests then change the account, the settings or the pending upload and trigger
 * another read. The model works with pointers to fixture members, so such changes reach it without
 * building it again.
 */
#include "app/home/home_view_model.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/settings/installation_settings.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Counters record what the model asked of its surroundings: account reads, sign-ins and activity
// starts. The forum switch answers closed, which leaves the tester list to decide about the forum
// tiles.
class HomeViewModelTest : public ::testing::Test {
 protected:
  testing::ScratchPreferences preferences;
  async::FakeClock clock;
  PendingAccountSync pendingSync{preferences.store(), clock,
                                 []() -> async::Task<std::optional<std::set<std::string>>> {
                                   // Genome "111" is what a mark stores as known, so an account
                                   // that lists just this one still waits for the new upload.
                                   co_return std::set<std::string>{"111"};
                                 }};
  settings::InstallationSettings settings;
  ForumAccess forum{clock,
                    []() -> async::Task<std::optional<json::Json>> {
                      co_return json::Json{{"getAppConfig", {{"message", R"({"open":false})"}}}};
                    },
                    settings};
  AccountRead account;
  int accountReads = 0;
  int signIns = 0;
  int activityStarts = 0;
  bool almanixReadable = true;

  std::unique_ptr<HomeViewModel> make() {
    HomeDependencies deps;
    deps.readEmail = []() -> async::Task<std::optional<std::string>> {
      co_return std::string("User@X.example");
    };
    deps.readAccount = [this](std::string) -> async::Task<AccountRead> {
      ++accountReads;
      // Keeps the read open for a moment, so that a second re-check can be asked for while the
      // first is running.
      auto pause = async::sleepFor(5ms);
      co_await pause;
      co_return account;
    };
    deps.isCurrentUserAdmin = []() -> async::Task<bool> { co_return false; };
    deps.watchEnabledFor = [](const std::string&) { return true; };
    deps.signInAgain = [this] { ++signIns; };
    deps.countAlmanix = [this]() -> std::size_t {
      if (!almanixReadable)
        throw std::runtime_error("missing");
      return 267;
    };
    deps.startActivityRecord = [this] { ++activityStarts; };
    deps.pendingSync = &pendingSync;
    deps.forumAccess = &forum;
    deps.clock = &clock;
    deps.settings = &settings;
    auto model = std::make_unique<HomeViewModel>(std::move(deps));
    model->start();
    return model;
  }

  // The order matters: the first load has to be over before a re-check is waited for. After
  // recheckSync() the second wait helps because rechecking is already set when the call returns;
  // otherwise the function would return too early.
  static void waitLoaded(HomeViewModel& model) {
    async::runLoopUntil([&] { return !model.state().loading; });
    async::runLoopUntil([&] { return !model.state().rechecking; });
  }

  static AccountRead rows(const std::string& accountData) {
    AccountRead read;
    read.found = true;
    read.accountData = accountData;
    return read;
  }
};

TEST_F(HomeViewModelTest, LoginNotLinkedYetShowsLinkingAndPolls) {
  account.errors = {{"Not Authorized to access getAccount on type Query", "Unauthorized"}};
  auto model = make();
  waitLoaded(*model);
  const HomeState& s = model->state();
  EXPECT_EQ(s.email, "User@X.example");
  EXPECT_TRUE(s.watchEnabled);
  EXPECT_TRUE(s.notLinkedYet);
  EXPECT_EQ(s.syncReason, AccountSyncReason::linking);
  // While the login is unlinked the model asks again by itself, on this timer.
  EXPECT_TRUE(model->linkPoll().timerRunning());
  EXPECT_EQ(s.almanixCount, 267u);
  EXPECT_EQ(activityStarts, 1);

  // Once the account is linked a re-check shows the genomes and ends the poll.
  account = rows(R"([{"custID":"111","account_type":"WGS"}])");
  model->recheckSync();
  waitLoaded(*model);
  EXPECT_EQ(model->state().genomes.size(), 1u);
  EXPECT_FALSE(model->state().notLinkedYet);
  EXPECT_EQ(model->state().syncReason, std::nullopt);
  EXPECT_FALSE(model->linkPoll().timerRunning());
  EXPECT_EQ(signIns, 0);
}

// A 401 with "UnauthorizedException" means the session is no longer accepted, which is different
// from the "Unauthorized" of a login not linked yet. It asks for one sign-in and sets up no link
// poll, since polling cannot renew a session.
TEST_F(HomeViewModelTest, RefusedSessionLeadsToSignInNotToLinking) {
  account.httpStatus = 401;
  account.errors = {{"Token has expired.", "UnauthorizedException"}};
  almanixReadable = false;
  auto model = make();
  waitLoaded(*model);
  EXPECT_EQ(signIns, 1);
  EXPECT_EQ(model->state().syncReason, std::nullopt);
  EXPECT_FALSE(model->linkPoll().hasTimer());
  EXPECT_EQ(model->state().almanixCount, std::nullopt);
}

TEST_F(HomeViewModelTest, MarkedUploadRechecksOnceAndShowsNewUpload) {
  account = rows(R"([{"custID":"111"}])");
  auto model = make();
  waitLoaded(*model);
  EXPECT_EQ(model->state().syncReason, std::nullopt);
  EXPECT_EQ(accountReads, 1);

  // No recheckSync() here: the model hears the mark itself and reads the account a second time.
  async::runUntilComplete(pendingSync.markUploadStarted("wgs"));
  waitLoaded(*model);
  EXPECT_EQ(accountReads, 2);
  // The list still holds just "111", which was known when the upload was marked, so the new genome
  // has not come yet.
  EXPECT_EQ(model->state().syncReason, AccountSyncReason::newUpload);
  ASSERT_TRUE(model->state().pendingUpload.has_value());
  EXPECT_TRUE(model->state().pendingUpload->isWholeGenome());

  // Two quick presses of "Check again" start one re-check.
  model->recheckSync();
  model->recheckSync();
  waitLoaded(*model);
  EXPECT_EQ(accountReads, 3);
}

TEST_F(HomeViewModelTest, FailedReadKeepsRowsAndNotice) {
  account = rows(R"([{"custID":"111"},{"custID":"222"}])");
  auto model = make();
  waitLoaded(*model);
  account = AccountRead{};
  // "Unauthorized" next to another error is a failed read, not an unlinked login, so the two rows
  // shown before must stay.
  account.errors = {{"x", "Unauthorized"}, {"boom", "InternalFailure"}};
  model->recheckSync();
  waitLoaded(*model);
  EXPECT_EQ(model->state().genomes.size(), 2u);
  EXPECT_FALSE(model->state().notLinkedYet);

  // Without errors and without an account, a new model has no earlier rows to keep and reports
  // noAccountsYet.
  account = AccountRead{};
  auto empty = make();
  waitLoaded(*empty);
  EXPECT_EQ(empty->state().syncReason, AccountSyncReason::noAccountsYet);
}

TEST_F(HomeViewModelTest, TileGatesWhileForumsAreClosed) {
  settings = settings::InstallationSettings::fromJson({{"testers", {"user@x.example"}}});
  account = rows("[]");
  auto model = make();
  waitLoaded(*model);
  async::runLoopFor(20ms);
  EXPECT_TRUE(model->chatTileShown());
  EXPECT_TRUE(model->forumsTileShown());
  // For a user who is let in, the argument decides: false leads to the policy first, true straight
  // to the chat.
  EXPECT_EQ(async::runUntilComplete(model->openChat(false)), ChatRoute::policy);
  EXPECT_EQ(async::runUntilComplete(model->openChat(true)), ChatRoute::chat);
  // Taking the tester off the list works at once on the running model; with the forums closed,
  // even openChat(true) is then refused.
  settings = settings::InstallationSettings();
  EXPECT_FALSE(model->chatTileShown());
  EXPECT_FALSE(model->forumsTileShown());
  EXPECT_EQ(async::runUntilComplete(model->openChat(true)), ChatRoute::closed);
  EXPECT_FALSE(async::runUntilComplete(model->openForums()));
}

}  // namespace
}  // namespace ov
