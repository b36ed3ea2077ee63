/*
 * Checks the services behind the home screen without a window: the marker for a started upload,
 * the forum switch with its tester lists, the store links and the activity record. Two kinds of
 * time are in play. Ages and windows follow the FakeClock, which moves when a test advances it,
 * while the 5 ms pauses inside the fake reads and sends pass on the running loop. A test therefore
 * advances the clock, triggers the service, and then runs the loop until the coroutine has
 * finished before it looks at counters or stored entries.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "app/services/activity_service.h"
#include "app/services/forum_switch.h"
#include "app/services/pending_account_sync.h"
#include "app/services/store_links.h"
#include "app/services/tester_lists.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/async/task_scope.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// The reader hands out whatever current holds at that moment and counts its calls, so a test can
// change the account list between marks and see whether it was read again.
class PendingAccountSyncTest : public ::testing::Test {
 protected:
  testing::ScratchPreferences preferences;
  async::FakeClock clock;
  int currentReads = 0;
  std::optional<std::set<std::string>> current = std::set<std::string>{"A1"};
  PendingAccountSync sync{preferences.store(), clock,
                          [this]() -> async::Task<std::optional<std::set<std::string>>> {
                            ++currentReads;
                            co_return current;
                          }};

  // Runs the mark to its end, so the stored entry and the change counter can be checked on the
  // next line.
  void mark(const std::string& kind) { async::runUntilComplete(sync.markUploadStarted(kind)); }
};

// The end of a window is inclusive: a "wgs" mark still counts after exactly 86,400 s (24 hours)
// and is gone one second later; other kinds last 10,800 s (3 hours). The check that finds an entry
// too old also removes it from the store.
TEST_F(PendingAccountSyncTest, WindowsByKind) {
  struct Case {
    std::string kind;
    std::chrono::seconds kept;
  };
  for (const Case& c :
       {Case{"wgs", 86'400s}, Case{"microarray", 10'800s}, Case{"other", 10'800s}}) {
    // Each case starts without an entry, because a mark made on top of a pending "wgs" one would
    // keep that kind and its known set.
    preferences.store().remove(PendingAccountSync::kPreferencesKey);
    mark(c.kind);
    clock.advance(c.kept);
    auto kept = sync.check({"A1"});
    ASSERT_TRUE(kept.has_value()) << c.kind;
    EXPECT_EQ(kept->kind, c.kind);
    EXPECT_EQ(kept->known, std::set<std::string>{"A1"});
    clock.advance(1s);
    EXPECT_FALSE(sync.check({"A1"}).has_value()) << c.kind;
    EXPECT_FALSE(preferences.store().contains(PendingAccountSync::kPreferencesKey)) << c.kind;
  }
}

TEST_F(PendingAccountSyncTest, EntryFormAndChangeCounter) {
  int heard = 0;
  auto id = sync.changes().addListener([&] { ++heard; });
  mark("microarray");
  auto stored = preferences.store().getString(PendingAccountSync::kPreferencesKey);
  ASSERT_TRUE(stored.has_value());
  auto entry = json::Json::parse(*stored);
  // The first key is "kind" although "at" sorts before it, so the entry is written, and read back
  // here, in insertion order.
  EXPECT_EQ(entry.begin().key(), "kind");
  EXPECT_EQ(entry["kind"], "microarray");
  // The FakeClock's starting time, as nothing has advanced it yet, written in UTC with
  // milliseconds.
  EXPECT_EQ(entry["at"], "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(entry["known"], json::Json::array({"A1"}));
  EXPECT_EQ(sync.changes().value(), 1);
  EXPECT_EQ(heard, 1);

  // A later mark keeps the first known set and the whole-genome kind, and restarts the window.
  current = std::set<std::string>{"A1", "B2"};
  clock.advance(2h);
  mark("wgs");
  clock.advance(1h);
  mark("microarray");
  // The known set was read for the first mark and not for the two after it, so "B2", in the list
  // by then, does not become known.
  EXPECT_EQ(currentReads, 1);
  auto pending = sync.check({"A1"});
  ASSERT_TRUE(pending.has_value());
  EXPECT_EQ(pending->kind, "wgs");
  EXPECT_EQ(sync.changes().value(), 3);
  sync.changes().removeListener(id);
  // With the listener removed, this mark leaves heard at the 3 reached before.
  mark("wgs");
  EXPECT_EQ(heard, 3);
}

TEST_F(PendingAccountSyncTest, NewGenomeOrUnreadableEntryEndsIt) {
  mark("wgs");
  // "NEW" is not in the known set {"A1"}: the awaited genome has arrived, so the wait ends and the
  // entry goes.
  EXPECT_FALSE(sync.check({"A1", "NEW"}).has_value());
  EXPECT_FALSE(preferences.store().contains(PendingAccountSync::kPreferencesKey));

  preferences.store().set(PendingAccountSync::kPreferencesKey, "{not json");
  EXPECT_FALSE(sync.check({}).has_value());
  EXPECT_FALSE(preferences.store().contains(PendingAccountSync::kPreferencesKey));

  // An unreadable time leaves the entry for the next mark.
  preferences.store().set(PendingAccountSync::kPreferencesKey, R"({"kind":"wgs","at":"soon"})");
  EXPECT_FALSE(sync.check({}).has_value());
  EXPECT_TRUE(preferences.store().contains(PendingAccountSync::kPreferencesKey));

  // No account list: nothing is written.
  preferences.store().remove(PendingAccountSync::kPreferencesKey);
  current.reset();
  mark("microarray");
  EXPECT_FALSE(preferences.store().contains(PendingAccountSync::kPreferencesKey));
  // Still 1 from the mark at the top: a mark that could not read the account list tells no
  // listener.
  EXPECT_EQ(sync.changes().value(), 1);
}

// The coroutine holds references, so the caller must keep access and both counters alive until
// finished shows that it is done. It forces the load, which bypasses the cached value.
async::Task<void> loadInto(ForumAccess& access, int& finished, int& opened) {
  auto load = access.load(true);
  bool open = co_await load;
  opened += open ? 1 : 0;
  ++finished;
}

json::Json forumData(const std::string& message) {
  return {{"getAppConfig", {{"id", "forum"}, {"message", message}}}};
}

// The pause in the reader keeps a read open for a while, so that a second caller can arrive during
// it. A test replaces answer to change what the next read returns.
class ForumAccessTest : public ::testing::Test {
 protected:
  const settings::InstallationSettings settings = settings::InstallationSettings::fromJson(
      {{"testers", {"tester@x.example"}}, {"forumTesters", {"forum@x.example"}}});
  async::FakeClock clock;
  int reads = 0;
  std::function<json::Json()> answer = [] { return forumData(R"({"open":true})"); };
  ForumAccess access{clock,
                     [this]() -> async::Task<std::optional<json::Json>> {
                       ++reads;
                       auto pause = async::sleepFor(5ms);
                       co_await pause;
                       co_return answer();
                     },
                     settings};
  bool load(bool force = false) { return async::runUntilComplete(access.load(force)); }
};

// Only a JSON object whose "open" is the boolean true opens the forums; the string "true", a blank
// message, an array and a null config count as closed.
TEST_F(ForumAccessTest, MessageValues) {
  struct Case {
    std::string message;
    bool open;
  };
  for (const Case& c : {Case{R"({"open":true})", true}, Case{R"({"open":"true"})", false},
                        Case{R"({"open":false})", false}, Case{"  ", false}, Case{"[true]", false}})
    EXPECT_EQ(ForumAccess::switchFromData(forumData(c.message)), c.open) << c.message;
  EXPECT_FALSE(ForumAccess::switchFromData(json::Json{{"getAppConfig", nullptr}}));
  // Text that is not JSON throws and is not taken as closed, which lets load() tell a failed read
  // from a real answer.
  EXPECT_THROW(ForumAccess::switchFromData(forumData("open")), std::exception);
}

TEST_F(ForumAccessTest, CachesFiveMinutesAndSharesOneRead) {
  EXPECT_TRUE(load());
  // The data now says closed, so the true result at 299 s must come from the cache. At exactly 300
  // s the value is read again.
  answer = [] { return forumData(R"({"open":"true"})"); };
  clock.advance(299s);
  EXPECT_TRUE(load());
  EXPECT_EQ(reads, 1);
  clock.advance(1s);
  EXPECT_FALSE(load());
  EXPECT_EQ(reads, 2);

  async::TaskScope scope{"ForumAccessTest"};
  int finished = 0;
  int opened = 0;
  for (int i = 0; i < 2; ++i)
    scope.spawn(loadInto(access, finished, opened));
  async::runLoopUntil([&] { return finished == 2; });
  EXPECT_EQ(opened, 0);
  // Two forced loads overlapped and shared one read: the count goes from 2 to 3, not to 4.
  EXPECT_EQ(reads, 3);
}

TEST_F(ForumAccessTest, FailedReadsKeepTheLastValue) {
  EXPECT_TRUE(load());
  answer = [] { return forumData("not json"); };
  EXPECT_TRUE(load(true));
  answer = [] { return json::Json(); };
  EXPECT_TRUE(load(true));
  EXPECT_EQ(access.open(), true);
  // Both failures, unparsable text and empty data, were real reads and not cache hits, yet the
  // value from the first load stayed.
  EXPECT_EQ(reads, 3);
}

TEST_F(ForumAccessTest, OpenForTestersWhileClosed) {
  answer = [] { return forumData(R"({"open":false})"); };
  EXPECT_FALSE(load());
  EXPECT_FALSE(access.isOpenFor("someone@x.example"));
  EXPECT_FALSE(access.isOpenFor(std::nullopt));
  // Addresses are compared without surrounding blanks and regardless of case.
  EXPECT_TRUE(access.isOpenFor(" Forum@X.example "));
  EXPECT_TRUE(access.isOpenFor("TESTER@x.example"));
  EXPECT_TRUE(isTester("  Tester@X.Example\n", settings));
  // The lists work one way: a tester also counts as a forum tester, but a forum tester is not a
  // tester.
  EXPECT_FALSE(isTester("forum@x.example", settings));
  EXPECT_TRUE(isForumTester("tester@x.example", settings));
}

TEST(StoreLinksTest, AddressAndProductCodes) {
  settings::InstallationSettings settings;
  EXPECT_EQ(storeUrl("12345", "app_account_store_banner", std::nullopt, settings),
            "https://www.orvanta.example/redirect_orvanta_store.php"
            "?custID=12345&src=app_account_store_banner&platform=linux");
  // The blank and the "&" in the ID are percent-encoded, so the "&" cannot begin a new parameter.
  // The "add" parameter appears when a product code is given.
  EXPECT_EQ(storeUrl("a b&c", "app_detox_upgrade", "Omnivex", settings),
            "https://www.orvanta.example/redirect_orvanta_store.php"
            "?custID=a%20b%26c&src=app_detox_upgrade&platform=linux&add=Omnivex");
  EXPECT_EQ(storeSkuForPanel("nutrition"), "Omnivex");
  EXPECT_EQ(storeSkuForPanel("depression_side_effects"), "Depression");
  EXPECT_EQ(storeSkuForPanel("critical_wgs"), "RediraruRorididoDAV");
  EXPECT_EQ(storeSkuForPanel("pgx"), std::nullopt);
  EXPECT_EQ(storeSkuForPanel("hormone"), std::nullopt);
  EXPECT_EQ(storeSkuForPanel(std::nullopt), std::nullopt);
}

// sends counts the sends begun and finished those completed, and settle() waits until they match.
// A text in failWith makes a send fail; an empty one lets it succeed.
class ActivityTrackerTest : public ::testing::Test {
 protected:
  async::FakeClock clock;
  int sends = 0;
  int finished = 0;
  std::optional<std::string> failWith;
  std::vector<std::string> sent;
  std::function<void()> resume;
  ActivityTracker tracker{
      clock,
      [this](std::string platform, std::string version) -> async::Task<std::optional<std::string>> {
        ++sends;
        sent.push_back(platform + " " + version);
        auto pause = async::sleepFor(5ms);
        co_await pause;
        ++finished;
        co_return failWith;
      },
      [] { return std::string("1.2.3"); }};

  void SetUp() override {
    // Keeps the tracker's callback in place of a real resume signal, so a test plays a resume by
    // calling resume().
    tracker.setResumeSource(
        [this](std::function<void()> onResume) { resume = std::move(onResume); });
  }
  // Every send started has finished (however slow the machine), and what follows has run.
  void settle() {
    async::runLoopUntil([this] { return finished == sends; });
    async::runLoopFor(30ms);
  }
};

TEST_F(ActivityTrackerTest, ResumeSendsFromThirtyMinutesNotTwentyNine) {
  tracker.start();
  settle();
  ASSERT_TRUE(resume);
  EXPECT_EQ(sends, 1);
  EXPECT_EQ(sent.front(), "linux 1.2.3");
  clock.advance(29min);
  resume();
  settle();
  EXPECT_EQ(sends, 1);
  // 29 + 1 minutes make exactly 30, which is enough. The resume at 29 minutes sent nothing and did
  // not restart the count.
  clock.advance(1min);
  resume();
  settle();
  EXPECT_EQ(sends, 2);
}

TEST_F(ActivityTrackerTest, StartAlwaysSendsAndAFailedSendIsRetriedOnResume) {
  tracker.start();
  settle();
  tracker.start();
  settle();
  EXPECT_EQ(sends, 2);
  failWith = "boom";
  clock.advance(30min);
  resume();
  settle();
  EXPECT_EQ(sends, 3);
  // The failure leaves no recorded time, although two sends had succeeded before. That is why a
  // resume one minute later sends again without waiting for 30 minutes.
  EXPECT_FALSE(tracker.lastRecorded().has_value());
  failWith.reset();
  clock.advance(1min);
  resume();
  // A resume during the send is not due.
  resume();
  settle();
  EXPECT_EQ(sends, 4);
}

}  // namespace
}  // namespace ov
