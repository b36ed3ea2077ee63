#include "app/services/active_reports.h"

#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using json::Json;

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

class ActiveReportsTest : public ::testing::Test {
 protected:
  Json stored() { return Json::parse(prefs_.store().get("active_reports")->get<std::string>()); }

  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
};

TEST_F(ActiveReportsTest, SavingKeepsOtherScreensEntriesAndOneOfItsOwnAtTheEnd) {
  prefs_.store().set(
      "active_reports",
      Json(Json::array({{{"report_custID", "histamineV2_g"}, {"reportType", "histamineV2"}},
                        {{"report_custID", "hormone_g"}, {"timestamp", 5}},
                        {{"report_custID", "imputation_g"}, {"jobId", "j"}}})
               .dump()));
  run(reports_.save(Json{{"report_custID", "histamineV2_g"}, {"reportType", "histamineV2"}}));
  run(reports_.save(Json{{"report_custID", "histamineV2_g"}, {"reportType", "histamineV2"}}));
  const Json expected =
      Json::array({{{"report_custID", "hormone_g"}, {"timestamp", 5}},
                   {{"report_custID", "imputation_g"}, {"jobId", "j"}},
                   {{"report_custID", "histamineV2_g"}, {"reportType", "histamineV2"}}});
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(run(reports_.find("hormone_g")), expected[0]);
  EXPECT_FALSE(run(reports_.find("skincareV2_g")));

  run(reports_.clear("histamineV2_g"));
  EXPECT_EQ(stored(), Json::array({expected[0], expected[1]}));
}

TEST_F(ActiveReportsTest, NothingStoredReadsEmptyAndClearingWritesNothing) {
  EXPECT_TRUE(run(reports_.all()).empty());
  run(reports_.clear("histamineV2_g"));
  EXPECT_FALSE(prefs_.store().get("active_reports"));
  run(reports_.save(Json{{"report_custID", "skincareV2_g"}, {"reportType", "skincareV2"}}));
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(ActiveReportsTest, AStoredValueThatIsNoListFailsAndStays) {
  prefs_.store().set("active_reports", Json("{\"not\":\"a list\"}"));
  EXPECT_THROW(run(reports_.find("x")), std::runtime_error);
  EXPECT_THROW(run(reports_.save(Json{{"report_custID", "x"}})), std::runtime_error);
  EXPECT_THROW(run(reports_.clear("x")), std::runtime_error);
  EXPECT_EQ(prefs_.store().get("active_reports"), Json("{\"not\":\"a list\"}"));
  EXPECT_THROW(run(reports_.save(Json{{"reportType", "no key"}})), std::invalid_argument);
}

// Two screens saving at once each keep their entry: the list is changed in one step.
TEST_F(ActiveReportsTest, OverlappingSavesKeepBothEntries) {
  async::TaskScope scope("test");
  scope.spawn(reports_.save(Json{{"report_custID", "a"}}));
  scope.spawn(reports_.save(Json{{"report_custID", "b"}}));
  async::runLoopUntil([&] { return scope.running() == 0; });
  EXPECT_EQ(stored().size(), 2u);
}

}  // namespace
}  // namespace ov
