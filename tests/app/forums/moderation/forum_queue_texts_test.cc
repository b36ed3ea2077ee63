/*
 * Checks the functions that turn queue items into the words on the cards. They take JSON items, a
 * table from member id to forum name, a time zone and, for restrictions, the current time. Since
 * these are passed in, the expected texts do not depend on the machine or the day. Names and dates
 * are tested first, then the report, removed and restriction cards built from them, and last the
 * list of ids for the name lookup.
 */
#include "app/forums/moderation/forum_queue_texts.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;
using std::chrono::hours;

// Ids missing from this table, such as sub-bob or sub-zed, exercise the fallbacks.
const ForumMemberNames kNames = {{"sub-ann", "Ann"}, {"sub-mod", "Mod Max"}};

// The order is forum name, then fallback, then a fixed phrase. A fallback that is empty or merely
// repeats the id is not used, so the raw id never reaches the reader.
TEST(ForumQueueTextsTest, WhoPrefersTheForumNameThenAUsefulFallback) {
  struct Case {
    std::optional<std::string> id, fallback;
    std::string shown;
  };
  const Case cases[] = {
      {"sub-ann", "ann@example.com", "Ann"},
      {"sub-bob", "bob@example.com", "bob@example.com"},
      {"sub-bob", "", "a login with no forum name"},
      {"sub-bob", "sub-bob", "a login with no forum name"},
      {"sub-bob", std::nullopt, "a login with no forum name"},
      {std::nullopt, "bob@example.com", "bob@example.com"},
      {std::nullopt, std::nullopt, "a login with no forum name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forumWho(kNames, c.id, c.fallback), c.shown);
}

TEST(ForumQueueTextsTest, ShortDatesAreLocalTimeAndUnreadableTextsStayAsTheyAre) {
  // Seconds are cut, not rounded: 09:05:59.9 stays 09:05.
  EXPECT_EQ(forumShortDate("2025-03-07T09:05:59.900Z", "UTC"), "2025-03-07 09:05");
  // The zone decides the shown time: Berlin is one hour ahead of UTC in early March, and New York
  // five behind in December, so 23:30 becomes 18:30. Text that is no time is shown unchanged, and
  // a missing one gives an empty string.
  EXPECT_EQ(forumShortDate("2025-03-07T09:05:00Z", "Europe/Berlin"), "2025-03-07 10:05");
  EXPECT_EQ(forumShortDate("2025-12-31T23:30:00Z", "America/New_York"), "2025-12-31 18:30");
  EXPECT_EQ(forumShortDate("yesterday", "UTC"), "yesterday");
  EXPECT_EQ(forumShortDate(std::nullopt, "UTC"), "");
}

TEST(ForumQueueTextsTest, CategoryLabelsAndRestrictionChoices) {
  EXPECT_EQ(reportCategoryLabel("misinformation"), "Health misinformation");
  EXPECT_EQ(reportCategoryLabel("self_harm"), "Self-harm");
  EXPECT_EQ(reportCategoryLabel("personal_info"), "Personal information");
  // A category without a label of its own is shown as it came, so a new one from the back end
  // stays readable.
  EXPECT_EQ(reportCategoryLabel("doxxing"), "doxxing");
  // The positions matter to this test: a day's mute, a week's mute, then the ban, which is told
  // apart by having no duration.
  const auto choices = restrictionChoices();
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_STREQ(choices[1].entry, "Mute for 7 days");
  EXPECT_EQ(choices[1].duration, hours(168));
  EXPECT_STREQ(choices[2].label, "Ban");
  EXPECT_EQ(choices[0].duration, hours(24));
  EXPECT_EQ(choices[2].duration, std::nullopt);
}

TEST(ForumQueueTextsTest, AReportCardReadsItsFields) {
  const Json report = {{"id", "r1"},
                       {"targetType", "COMMENT"},
                       {"targetOwner", "sub-ann"},
                       {"targetAuthorId", "ann@example.com"},
                       {"reporterSub", "sub-zed"},
                       {"reportedBy", "sub-zed"},
                       {"category", "spam"},
                       {"reason", "Ads again"},
                       {"contentSnapshot", "Buy now"},
                       {"createdAt", "2025-03-07T09:05:00Z"}};
  const ReportCardTexts texts = reportCardTexts(report, kNames, "UTC");
  EXPECT_EQ(texts.kind, "Comment");
  EXPECT_EQ(texts.category, "Spam");
  EXPECT_EQ(texts.author, "by Ann");
  EXPECT_EQ(texts.snapshot, "Buy now");
  EXPECT_EQ(texts.note, "Reporter's note: Ads again");
  // reportedBy only repeats the reporter's id here, so it is rejected as a fallback and the fixed
  // phrase stands in.
  EXPECT_EQ(texts.reported, "Reported by a login with no forum name on 2025-03-07 09:05");
  EXPECT_EQ(texts.removeLabel, "Remove comment");

  // Null, empty and absent fields are tolerated. An empty reason gives no note at all, so no line
  // with a bare "Reporter's note:" appears.
  const ReportCardTexts bare = reportCardTexts(
      {{"targetType", "POST"}, {"reason", ""}, {"contentSnapshot", nullptr}}, kNames, "UTC");
  EXPECT_EQ(bare.kind, "Post");
  EXPECT_EQ(bare.category, "");
  EXPECT_EQ(bare.snapshot, "");
  EXPECT_EQ(bare.note, std::nullopt);
  EXPECT_EQ(bare.removeLabel, "Remove post");
}

TEST(ForumQueueTextsTest, ARemovedCardPutsTheTitleAboveTheContent) {
  const Json item = {
      {"targetType", "POST"},    {"targetOwner", "sub-x"}, {"authorId", "x@y.org"},
      {"title", "Title"},        {"content", "Body"},      {"hiddenBySub", "sub-mod"},
      {"hiddenBy", "mod@y.org"}, {"reason", "Off topic"},  {"createdAt", "2025-01-02T03:04:00Z"}};
  const RemovedCardTexts texts = removedCardTexts(item, kNames, "UTC");
  // sub-x has no forum name, so the author falls back to authorId; the moderator below has one,
  // and "Mod Max" wins over the hiddenBy address.
  EXPECT_EQ(texts.author, "by x@y.org");
  EXPECT_EQ(texts.content, "Title\n\nBody");
  EXPECT_EQ(texts.note, "Note: Off topic");
  EXPECT_EQ(texts.removed, "Removed by Mod Max on 2025-01-02 03:04");
  EXPECT_EQ(texts.restoredText, "Post restored");
  const RemovedCardTexts comment =
      removedCardTexts({{"targetType", "COMMENT"}, {"content", "Hi"}}, kNames, "UTC");
  // Without a title the content stands alone, with no blank line above it.
  EXPECT_EQ(comment.content, "Hi");
  EXPECT_EQ(comment.restoredText, "Comment restored");
}

TEST(ForumQueueTextsTest, ARestrictionSaysWhetherItEndedAndOffersClearOrLift) {
  // A fixed noon in UTC. The end at 11:59 is one minute past, so that mute has ended and offers
  // "Clear"; the one ending at noon the next day still runs and offers "Lift".
  const auto now = std::chrono::sys_days(std::chrono::year(2025) / 3 / 7) + hours(12);
  struct Case {
    Json until;
    std::string firstLine;
    std::string button;
  };
  const Case cases[] = {
      {nullptr, "Banned, no end date", "Lift"},
      {"2025-03-07T11:59:00Z", "Mute ended 2025-03-07 11:59", "Clear"},
      {"2025-03-08T12:00:00Z", "Muted until 2025-03-08 12:00", "Lift"},
      {"soon", "Muted until soon", "Lift"},
  };
  for (const Case& c : cases) {
    // The cases share one loop, so the trace names the one that failed.
    SCOPED_TRACE(c.firstLine);
    const Json restriction = {{"id", "sub-ann"},          {"authorId", "ann"},
                              {"until", c.until},         {"reason", "Spam"},
                              {"createdBy", "mod@y.org"}, {"createdAt", "2025-03-01T08:00:00Z"}};
    const RestrictionCardTexts texts = restrictionCardTexts(restriction, kNames, now, "UTC");
    EXPECT_EQ(texts.title, "Ann");
    EXPECT_EQ(texts.subtitle, c.firstLine + "\nNote: Spam\nSet by mod@y.org on 2025-03-01 08:00");
    EXPECT_EQ(texts.button, c.button);
    // The message after lifting follows the button, so an ended mute is "Cleared" and not reported
    // as lifted.
    EXPECT_EQ(texts.liftedText, c.button == "Clear" ? "Cleared" : "Restriction lifted");
  }
}

TEST(ForumQueueTextsTest, MemberIdsComeInQueueOrderWithNulls) {
  const std::vector<Json> reports = {{{"targetOwner", "a"}, {"reporterSub", "b"}}};
  const std::vector<Json> removed = {{{"targetOwner", "c"}}};
  const std::vector<Json> restrictions = {{{"id", "d"}}, {{"id", nullptr}}};
  // Each report gives owner then reporter, each removed item owner then remover, each restriction
  // its id. Missing and null ids stay in the list as null: the removed item has no remover, hence
  // the null between "c" and "d".
  EXPECT_EQ(queueMemberIds(reports, removed, restrictions),
            (std::vector<Json>{"a", "b", "c", nullptr, "d", nullptr}));
}

}  // namespace
}  // namespace ov
