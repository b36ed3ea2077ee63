/*
 * Checks the decisions behind the home page as plain functions and values, without a window or a
 * network. Widths become grid sizes and titles, counts choose banners and targets, account data
 * becomes genome rows, and errors and uploads become outcomes and notices. These tests share
 * nothing but a small error type. Only the link poll keeps state, so its test is one long sequence
 * on a fake clock in which each step depends on those before it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/home/home_banner.h"
#include "app/home/home_genome_rows.h"
#include "app/home/home_layout.h"
#include "app/home/home_link_poll.h"
#include "app/l10n/lookup_app_localizations.h"
#include "app/services/account_read_outcome.h"
#include "app/widgets/sync_notice_text.h"
#include "platform/async/fake_clock.h"

namespace ov {
namespace {

// The account functions accept a list of this type, so the tests need no cloud response. Its
// fields are filled by position, message first and type second.
struct Error {
  std::string message;
  std::string errorType;
};

TEST(HomeMenuGridTest, ColumnsAndTileSideFollowTheGridWidth) {
  struct Case {
    double width;
    int columns;
    double side;
  };
  // Gaps of 16 lie between the columns: two columns at 399 leave one, giving 191.5, and six at 700
  // leave five, which is 80. The side is capped at 200, since 650 would otherwise give 206, and it
  // never goes negative: width 10 would give -3 and yields 0.
  for (const Case& c : std::vector<Case>{{399, 2, (399 - 16) / 2.0},
                                         {400, 3, (400 - 32) / 3.0},
                                         {650, 3, 200},
                                         {699, 3, 200},
                                         {700, 6, (700 - 80) / 6.0},
                                         {1200, 6, 186.666666},
                                         {10, 2, 0}}) {
    HomeMenuGrid grid = HomeMenuGrid::forGridWidth(c.width);
    EXPECT_EQ(grid.columns, c.columns) << "W = " << c.width;
    EXPECT_NEAR(grid.tileSide, c.side, 0.001) << "W = " << c.width;
  }
  EXPECT_DOUBLE_EQ(HomeMenuGrid::forWindowWidth(1500).width, 1200);
  EXPECT_EQ(HomeMenuGrid::forWindowWidth(500).columns, 3);
}

TEST(HomeTitleTest, DashboardTitleFromSixHundredPixels) {
  auto texts = lookupAppLocalizations("en");
  EXPECT_EQ(homeTitle(599, texts->homeDashboardTitle()), "Orvanta");
  EXPECT_EQ(homeTitle(600, texts->homeDashboardTitle()), "Orvanta Dashboard");
}

TEST(HomeBannerTest, ChoiceAndCount) {
  // The count is decisive before the flag: 0 gives almanix even with the flag true.
  EXPECT_EQ(chooseHomeBanner(0, true), HomeBanner::almanix);
  EXPECT_EQ(chooseHomeBanner(1, true), HomeBanner::reportChat);
  EXPECT_EQ(chooseHomeBanner(3, false), HomeBanner::pathwayPattern);
  EXPECT_FALSE(bannerOffersGenomeChoice(1));
  EXPECT_TRUE(bannerOffersGenomeChoice(2));
  // Only a count of exactly one leads to the hub; none and several both lead to the list.
  EXPECT_EQ(genomeCardTarget(1), GenomeCardTarget::genomeHub);
  EXPECT_EQ(genomeCardTarget(0), GenomeCardTarget::genomeList);
  EXPECT_EQ(genomeCardTarget(2), GenomeCardTarget::genomeList);

  // Counts are rounded down to a multiple of ten, so the "+" in the headline holds: 267 becomes
  // "260", while 270 stays as it is.
  EXPECT_EQ(almanixCountText(267), "260");
  EXPECT_EQ(almanixCountText(9), "0");
  EXPECT_EQ(almanixCountText(270), "270");
  auto texts = lookupAppLocalizations("en");
  json::Json list = json::Json::array();
  for (int i = 0; i < 267; ++i)
    list.push_back({{"name", "n" + std::to_string(i)}, {"link", "l"}});
  EXPECT_EQ(texts->homeAlmanixHeadlineCount(almanixCountText(almanixEntryCount(list))),
            "260+ supplements & nutrients");
  // A JSON object is refused with an exception instead of being counted.
  EXPECT_THROW(almanixEntryCount(json::Json::object()), std::invalid_argument);
}

TEST(GenomeRowsTest, KeepsMapsWithACustId) {
  // Two of five entries survive. The map without custID, the bare string and the empty custID drop
  // out, while the number 77 is accepted and read as text.
  auto rows = genomeRowsFromAccountData(
      R"([{"account_type":"WGS"},{"custID":"123","gender":"female"},"x",{"custID":""},{"custID":77}])");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rowText(rows[0], "custID"), "123");
  EXPECT_EQ(rowText(rows[0], "account_type"), "");
  EXPECT_EQ(custIdsOf(rows), (std::vector<std::string>{"123", "77"}));
  // A list encoded twice is text, not a list.
  EXPECT_TRUE(genomeRowsFromAccountData(R"("[{\"custID\":\"1\"}]")").empty());
  EXPECT_TRUE(genomeRowsFromAccountData(std::nullopt).empty());
  EXPECT_TRUE(genomeRowsFromAccountData("").empty());
  // Missing and empty data simply mean no rows, but malformed JSON throws, so callers must be
  // ready for it.
  EXPECT_THROW(genomeRowsFromAccountData("{not json"), std::exception);
}

TEST(AccountLinkTest, NotLinkedYetOnlyWhenEveryErrorIsAnAccountRefusal) {
  std::vector<Error> none;
  // An empty list must give false, although "every error is a refusal" would hold trivially for
  // it.
  EXPECT_FALSE(isAccountNotLinkedYet(none));
  EXPECT_TRUE(isAccountNotLinkedYet(std::vector<Error>{{"x", "Unauthorized"}}));
  // The first error has no type and is recognised by its message alone, the second by its type.
  EXPECT_TRUE(isAccountNotLinkedYet(std::vector<Error>{
      {"Not Authorized to access getAccount on type Query", ""}, {"y", "Unauthorized"}}));
  EXPECT_FALSE(isAccountNotLinkedYet(
      std::vector<Error>{{"x", "Unauthorized"}, {"Internal failure", "InternalFailure"}}));

  EXPECT_EQ(classifyAccountRead(200, none), AccountReadOutcome::read);
  EXPECT_EQ(classifyAccountRead(200, std::vector<Error>{{"x", "Unauthorized"}}),
            AccountReadOutcome::notLinkedYet);
  // The status comes first: the same error that means not linked yet with 200 means an expired
  // session with 401.
  EXPECT_EQ(classifyAccountRead(401, std::vector<Error>{{"x", "Unauthorized"}}),
            AccountReadOutcome::sessionExpired);
  EXPECT_EQ(
      classifyAccountRead(200, std::vector<Error>{{"Token has expired.", "UnauthorizedException"}}),
      AccountReadOutcome::sessionExpired);
  EXPECT_EQ(classifyAccountRead(200, std::vector<Error>{{"boom", "InternalFailure"}}),
            AccountReadOutcome::failed);
}

TEST(SyncNoticeTest, ReasonAndTexts) {
  // The second argument decides first. Without it, the third yields a notice that depends on the
  // count, and with neither there is no notice at all.
  EXPECT_EQ(syncReasonFor(0, true, false), AccountSyncReason::linking);
  EXPECT_EQ(syncReasonFor(0, false, true), AccountSyncReason::noAccountsYet);
  EXPECT_EQ(syncReasonFor(2, false, true), AccountSyncReason::newUpload);
  EXPECT_EQ(syncReasonFor(2, false, false), std::nullopt);

  // Expected texts come from the same localizations as the notices, so rewording a translation
  // does not break the test.
  auto texts = lookupAppLocalizations("en");
  PendingUpload wgs{"wgs", {}, {}};
  auto noAccounts = syncNoticeText(AccountSyncReason::noAccountsYet, wgs, std::nullopt, *texts);
  EXPECT_EQ(noAccounts.title, texts->syncNoAccountsTitle());
  EXPECT_EQ(noAccounts.body, texts->syncNoAccountsBody() + " " + texts->syncWgsFirst());
  auto linking =
      syncNoticeText(AccountSyncReason::linking, std::nullopt, std::string("a@b.example"), *texts);
  EXPECT_NE(linking.body.find("a@b.example"), std::string::npos);
  EXPECT_EQ(syncNoticeText(AccountSyncReason::linking, std::nullopt, std::nullopt, *texts).body,
            texts->syncLinkingBody());
  PendingUpload microarray{"microarray", {}, {}};
  EXPECT_EQ(syncNoticeText(AccountSyncReason::newUpload, microarray, std::nullopt, *texts).body,
            texts->syncNewBody());
  EXPECT_EQ(syncNoticeText(AccountSyncReason::newUpload, wgs, std::nullopt, *texts).body,
            texts->syncNewBodyWgs());
}

TEST(HomeLinkPollTest, StopsAfterTwentyFiveMinutesAndStaysStoppedWhileLinking) {
  async::FakeClock clock;
  HomeLinkPoll poll(clock);
  EXPECT_EQ(poll.update(false), HomeLinkPoll::Change::none);
  EXPECT_EQ(poll.update(true), HomeLinkPoll::Change::start);
  EXPECT_EQ(poll.update(true), HomeLinkPoll::Change::none);
  // 1500 seconds are exactly 25 minutes and still allow a recheck. One second more makes tick end
  // the poll itself.
  clock.advance(std::chrono::seconds(1500));
  EXPECT_EQ(poll.tick(), HomeLinkPoll::Tick::recheck);
  clock.advance(std::chrono::seconds(1));
  EXPECT_EQ(poll.tick(), HomeLinkPoll::Tick::stop);
  EXPECT_FALSE(poll.timerRunning());
  // Still linking: no new poll.
  EXPECT_EQ(poll.update(true), HomeLinkPoll::Change::none);
  // Leaving "linking" forgets the start; a later return polls for another 25 minutes.
  EXPECT_EQ(poll.update(false), HomeLinkPoll::Change::none);
  EXPECT_EQ(poll.update(true), HomeLinkPoll::Change::start);
  // The clock now stands at 3000 seconds in total, so a poll still measuring from its first start
  // would stop here instead of rechecking.
  clock.advance(std::chrono::seconds(1499));
  EXPECT_EQ(poll.tick(), HomeLinkPoll::Tick::recheck);
  // The timer is running this time, so leaving gives cancel. After the stop above, the same call
  // gave none.
  EXPECT_EQ(poll.update(false), HomeLinkPoll::Change::cancel);
}

}  // namespace
}  // namespace ov
