/*
 * Checks the plain functions behind the tag filter: counting tags over posts, keeping the chosen
 * ones in order, and working out which chips, labels and texts to show. Counting yields the top
 * tags, which together with the selection decide the chip row. The tests pass values in and
 * compare what comes back, with no screen or service involved.
 */
#include "app/forums/category/tag_filter.h"

#include <gtest/gtest.h>

#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using testing::post;

// Yields t1 to the given number in order, so a gap or a shift in a chip row is easy to see.
std::vector<std::string> tagsNamed(int count) {
  std::vector<std::string> tags;
  for (int i = 1; i <= count; ++i)
    tags.push_back("t" + std::to_string(i));
  return tags;
}

TEST(TagFilterTest, CountsEveryOccurrenceAndKeepsTheFifteenMostFrequent) {
  std::vector<ForumPost> posts;
  // t1 on 3 posts, t2 on 2 (twice on one), t3..t17 once each, one post without tags.
  posts.push_back(post("a", {"t1", "t2", "t2"}));
  posts.push_back(post("b", {"t1", "Genetics"}));
  posts.push_back(post("c", {"t1"}));
  posts.push_back(post("d"));
  std::vector<std::string> many;
  for (int i = 3; i <= 17; ++i)
    many.push_back("t" + std::to_string(i));
  posts.push_back(post("e", many));
  TagStatistics statistics = countTags(posts);
  EXPECT_EQ(statistics.counts.at("t1"), 3);
  // Both come from one post: occurrences are counted, not posts.
  EXPECT_EQ(statistics.counts.at("t2"), 2);
  EXPECT_EQ(statistics.counts.at("Genetics"), 1);
  EXPECT_EQ(statistics.counts.count("genetics"), 0u);  // compared exactly
  ASSERT_EQ(statistics.topTags.size(), 15u);
  EXPECT_EQ(statistics.topTags[0], "t1");
  EXPECT_EQ(statistics.topTags[1], "t2");
  EXPECT_EQ(statistics.topTags[2], "Genetics");  // ties keep the order first met
  // There are 18 different tags. After t1, t2 and Genetics the places 3 to 14 go to t3 to t14, so
  // t15 to t17 fall away.
  EXPECT_EQ(statistics.topTags[14], "t14");
}

TEST(TagFilterTest, TwelveTopTagsShowEightChipsAndMoreCountingFour) {
  TagSelection none;
  TagChipRow row = tagChipRow(none, tagsNamed(12));
  EXPECT_EQ(row.chips, std::vector<std::string>(tagsNamed(8)));
  EXPECT_EQ(row.moreLabel, "More (4)");
  EXPECT_EQ(allTagsTitle(12), "All Tags (12)");

  // Exactly eight tags fill the row and leave nothing over, so there is no label rather than "More
  // (0)".
  EXPECT_FALSE(tagChipRow(none, tagsNamed(8)).moreLabel);
}

TEST(TagFilterTest, ChosenTagsOutsideTheTopComeFirstAndLeftOutTopTagsStayReachable) {
  TagSelection selected;
  selected.toggle("rare");
  selected.toggle("t2");  // a top tag: shown in its place
  TagChipRow row = tagChipRow(selected, tagsNamed(8));
  // The row stays at eight chips: "rare" takes one place, seven top tags fill the rest. t2 is not
  // moved or shown twice.
  EXPECT_EQ(row.chips,
            (std::vector<std::string>{"rare", "t1", "t2", "t3", "t4", "t5", "t6", "t7"}));
  // Eight top tags with one chip taken: t8 is reached through the sheet.
  EXPECT_EQ(row.moreLabel, "More (1)");
}

TEST(TagFilterTest, SelectionTogglesAndKeepsTheOrderChosen) {
  TagSelection selected;
  selected.toggle("b");
  selected.toggle("a");
  EXPECT_EQ(selected.tags(), (std::vector<std::string>{"b", "a"}));
  selected.toggle("b");
  EXPECT_EQ(selected.tags(), (std::vector<std::string>{"a"}));
  // Unlike toggle, add never removes: for a tag already chosen it returns false and leaves the
  // selection as it is.
  EXPECT_FALSE(selected.add("a"));
  EXPECT_TRUE(selected.add("c"));
  EXPECT_EQ(selected.tags(), (std::vector<std::string>{"a", "c"}));
}

TEST(TagFilterTest, Texts) {
  EXPECT_EQ(filteringText(1), "Filtering by 1 tag");
  EXPECT_EQ(filteringText(2), "Filtering by 2 tags");
  std::map<std::string, int> counts{{"dna", 4}, {"zero", 0}};
  EXPECT_EQ(allTagsChipText("dna", counts), "dna (4)");
  // A count of zero and a tag without a count look alike: the bare name, with no "(0)".
  EXPECT_EQ(allTagsChipText("zero", counts), "zero");
  EXPECT_EQ(allTagsChipText("unknown", counts), "unknown");
}

TEST(TagFilterTest, ARowShowsThreeOfFiveTags) {
  // The first three are kept in the order of the post.
  EXPECT_EQ(rowTags(post("p", tagsNamed(5))), tagsNamed(3));
  EXPECT_TRUE(rowTags(post("p")).empty());
}

}  // namespace
}  // namespace ov
