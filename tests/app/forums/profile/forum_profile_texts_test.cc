/*
 * Pins the exact wording of the small text helpers behind the profile screen. Fixed times and maps
 * go in and the whole string is compared, so a change in punctuation or plural form fails here.
 */
#include "app/forums/profile/forum_profile_texts.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using std::chrono::days;

TEST(ForumProfileTextsTest, AvatarShowsTheFirstLetterInUpperCaseOrAQuestionMark) {
  EXPECT_EQ(forumAvatarLetter("jane"), "J");
  EXPECT_EQ(forumAvatarLetter(""), "?");
  // The first letter takes two bytes in UTF-8, so taking or upper-casing a single byte would fail
  // here.
  EXPECT_EQ(forumAvatarLetter("élodie"), "É");
}

TEST(ForumProfileTextsTest, CountLabelsHaveASingularForOneOnly) {
  EXPECT_EQ(postsLabel(1), "Post");
  EXPECT_EQ(postsLabel(0), "Posts");
  EXPECT_EQ(postsLabel(2), "Posts");
  EXPECT_EQ(commentsLabel(1), "Comment");
  EXPECT_EQ(commentsLabel(7), "Comments");
}

TEST(ForumProfileTextsTest, MissingTimesShowADash) {
  // This is 2027-01-15 08:00 UTC, a fixed now that keeps the relative times stable.
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  EXPECT_EQ(profileAgo(std::nullopt, now), "—");
  EXPECT_EQ(profileDate(std::nullopt), "—");
  EXPECT_EQ(profileAgo(now - days(365), now), "1y ago");
  const auto joined = std::chrono::sys_days(std::chrono::year(2026) / 3 / 5);
  // The zone is passed because the time is midnight UTC, which is still Mar 4 in zones to the
  // west.
  EXPECT_EQ(profileDate(joined, "UTC"), "Mar 5, 2026");
}

TEST(ForumProfileTextsTest, RecentPostLineNamesOnlyAKnownCategory) {
  const std::map<std::string, std::string> names{{"c1", "Supplements"}};
  EXPECT_EQ(recentPostLine("c1", names, "2d ago"), "Supplements • 2d ago");
  // An unknown category drops the separator along with the name, and the raw id is not shown.
  EXPECT_EQ(recentPostLine("c9", names, "2d ago"), "2d ago");
  EXPECT_EQ(recentPostLine(std::nullopt, names, "2d ago"), "2d ago");
}

}  // namespace
}  // namespace ov
