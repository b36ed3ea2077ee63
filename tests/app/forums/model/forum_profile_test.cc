/*
 * Checks how ForumProfile::fromJson turns a JSON object into a profile. Each test builds its input
 * inline, parses it and compares the resulting fields, so the tests share no state. Together they
 * draw the line between input that is tolerated, which falls back to a default or is skipped, and
 * input that throws json::TypeError.
 */
#include "app/forums/model/forum_profile.h"

#include <gtest/gtest.h>

#include "platform/json/type_error.h"

namespace ov {
namespace {

using json::Json;

TEST(ForumProfileTest, ReadsEveryFieldAndSkipsRecentPostsThatAreNotObjects) {
  const ForumProfile profile = ForumProfile::fromJson({
      {"displayName", "MethylMaven"},
      {"joinedAt", "2026-01-02T03:04:05.000Z"},
      {"lastActiveAt", "not a time"},
      {"postCount", 4.9},
      {"commentCount", 7},
      {"upvotesReceived", -2.5},
      {"recentPosts", Json::array({{{"id", "p1"},
                                    {"title", "Hello"},
                                    {"createdAt", "2026-03-01T00:00:00Z"},
                                    {"commentCount", 2},
                                    {"score", 3}},
                                   "stray text",
                                   {{"id", "p2"}, {"categoryId", "c1"}}})},
  });
  EXPECT_EQ(profile.displayName, "MethylMaven");
  ASSERT_TRUE(profile.joinedAt);
  EXPECT_EQ(profile.joinedAt->time_since_epoch(),
            std::chrono::sys_days(std::chrono::year(2026) / 1 / 2).time_since_epoch() +
                std::chrono::hours(3) + std::chrono::minutes(4) + std::chrono::seconds(5));
  // Text that cannot be read as a time leaves the field empty, whereas a number in a time field
  // throws, as joinedAt 17 does in the last test.
  EXPECT_FALSE(profile.lastActiveAt);
  EXPECT_EQ(profile.postCount, 4);
  EXPECT_EQ(profile.commentCount, 7);
  // Fractions are cut toward zero: 4.9 gives 4 and -2.5 gives -2, where rounding down would give
  // -3. Negative counts are kept, not raised to 0.
  EXPECT_EQ(profile.upvotesReceived, -2);
  // The stray text between the two objects is dropped without leaving a gap, so p2 moves up to
  // index 1.
  ASSERT_EQ(profile.recentPosts.size(), 2u);
  EXPECT_EQ(profile.recentPosts[0].title, "Hello");
  EXPECT_EQ(profile.recentPosts[0].score, 3);
  EXPECT_FALSE(profile.recentPosts[0].categoryId);
  EXPECT_EQ(profile.recentPosts[1].id, "p2");
  EXPECT_EQ(profile.recentPosts[1].title, "");
  EXPECT_EQ(profile.recentPosts[1].categoryId, "c1");
  EXPECT_FALSE(profile.recentPosts[1].createdAt);
  EXPECT_EQ(profile.recentPosts[1].commentCount, 0);
}

TEST(ForumProfileTest, AbsentAndNullFieldsTakeTheirDefaults) {
  const ForumProfile profile =
      ForumProfile::fromJson({{"displayName", nullptr}, {"recentPosts", nullptr}});
  EXPECT_EQ(profile.displayName, "");
  EXPECT_FALSE(profile.joinedAt);
  EXPECT_EQ(profile.postCount, 0);
  EXPECT_TRUE(profile.recentPosts.empty());
}

// An object in recentPosts without an id fails the whole profile, although an entry that is no
// object is merely skipped. The outer value must be an object as well, hence the bare array.
TEST(ForumProfileTest, ValuesOfAnotherTypeAndPostsWithoutIdFail) {
  const Json cases[] = {
      {{"displayName", 5}},
      {{"postCount", "5"}},
      {{"joinedAt", 17}},
      {{"recentPosts", "none"}},
      {{"recentPosts", Json::array({{{"title", "no id"}}})}},
      Json::array(),
  };
  for (const Json& json : cases)
    EXPECT_THROW(ForumProfile::fromJson(json), json::TypeError) << json.dump();
}

}  // namespace
}  // namespace ov
