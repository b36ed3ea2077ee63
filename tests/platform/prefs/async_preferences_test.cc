#include "platform/prefs/async_preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/temp_dir.h"

namespace ov::prefs {
namespace {

using Json = nlohmann::ordered_json;
using ov::async::Task;
using ::testing::HasSubstr;

Preferences::Change append(std::string item) {
  return [item = std::move(item)](std::optional<Json> list) -> std::optional<Json> {
    Json next = list.value_or(Json::array());
    next.push_back(item);
    return next;
  };
}

// One screen adding its entries to the shared list, one awaited write after the other.
Task<void> addEntries(AsyncPreferences prefs, std::string screen, int count, int& finished) {
  for (int i = 0; i < count; ++i) {
    auto step = prefs.update("active_reports", append(screen + "_" + std::to_string(i)));
    co_await step;
  }
  ++finished;
}

TEST(AsyncPreferences, ConcurrentUpdatesOfOneKeyLoseNothing) {
  ov::testing::ScratchPreferences test;
  constexpr int kCount = 25;
  int finished = 0;
  {
    ov::async::TaskScope scope("PrefsTest");
    scope.spawn(addEntries(AsyncPreferences(test.store()), "histamine", kCount, finished));
    scope.spawn(addEntries(AsyncPreferences(test.store()), "hormone", kCount, finished));
    ov::async::runLoopUntil([&] { return finished == 2; });
  }

  Json expectedHistamine = Json::array();
  Json expectedHormone = Json::array();
  for (int i = 0; i < kCount; ++i) {
    expectedHistamine.push_back("histamine_" + std::to_string(i));
    expectedHormone.push_back("hormone_" + std::to_string(i));
  }
  const auto split = [](const Json& list) {
    Json histamine = Json::array();
    Json hormone = Json::array();
    for (const auto& entry : list) {
      (entry.get<std::string>().starts_with("histamine") ? histamine : hormone).push_back(entry);
    }
    return std::pair(histamine, hormone);
  };
  // In memory and in the file, every entry of both screens, each screen's in its order.
  const auto inMemory = test.store().get("active_reports").value();
  const auto onDisk = Preferences(test.store().file()).get("active_reports").value();
  for (const auto& list : {inMemory, onDisk}) {
    ASSERT_EQ(list.size(), 2u * kCount);
    EXPECT_EQ(split(list).first, expectedHistamine);
    EXPECT_EQ(split(list).second, expectedHormone);
  }
  EXPECT_EQ(onDisk, inMemory);
}

TEST(AsyncPreferences, SharesTheValuesOfItsStore) {
  ov::testing::ScratchPreferences test;
  test.store().set("appLanguage", "de");
  AsyncPreferences prefs(test.store());
  EXPECT_EQ(ov::async::runUntilComplete(prefs.getString("appLanguage")), "de");

  ov::async::runUntilComplete(prefs.set("ruraRivaSidebarOpen", false));
  ov::async::runUntilComplete(prefs.remove("appLanguage"));
  EXPECT_EQ(test.store().getBool("ruraRivaSidebarOpen"), false);
  EXPECT_FALSE(test.store().contains("appLanguage"));
  const Preferences reopened(test.store().file());
  EXPECT_EQ(reopened.getBool("ruraRivaSidebarOpen"), false);
  EXPECT_FALSE(reopened.contains("appLanguage"));
  EXPECT_EQ(ov::async::runUntilComplete(prefs.getStringList("missing")), std::nullopt);
}

TEST(AsyncPreferences, FailedWriteReachesTheCaller) {
  ov::testing::TempDir dir;
  dir.write("blocked", "a file where the folder should be");
  Preferences store(dir / "blocked/preferences.json");
  AsyncPreferences prefs(store);
  EXPECT_THAT([&] { ov::async::runUntilComplete(prefs.set("wgs_upload_job", "{}")); },
              ::testing::ThrowsMessage<std::system_error>(HasSubstr("blocked")));
  EXPECT_EQ(store.getString("wgs_upload_job"), "{}");
}

}  // namespace
}  // namespace ov::prefs
