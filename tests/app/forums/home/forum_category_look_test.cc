#include "app/forums/home/forum_category_look.h"

#include <gtest/gtest.h>

#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

struct LookCase {
  std::string slug;
  std::optional<std::string> description;
  std::string icon;
  std::string text;
};

TEST(ForumCategoryLookTest, BuiltInSlugsHaveTheirIconAndDescription) {
  const std::vector<LookCase> cases = {
      {"brain-mental-health", std::nullopt, "psychology",
       "Mental wellness, nootropics, cognitive optimization"},
      {"orvanta-reports", std::nullopt, "biotech",
       "Discussion about genetic reports and interpretations"},
      {"supplements-stacks", "Our own words", "medication", "Our own words"},
      {"bodybuilding-fitness", "", "fitness_center",
       "Training, performance, genetic fitness insights"},
      {"deep-genetics-dive", std::nullopt, "science", "Advanced genetic analysis discussions"},
      {"gardening", std::nullopt, "forum", "Discussion forum"},
      {"gardening", "Plants", "forum", "Plants"},
  };
  for (const LookCase& c : cases) {
    EXPECT_EQ(forumCategoryIcon(c.slug), c.icon) << c.slug;
    EXPECT_EQ(forumCategoryDescription(c.slug, c.description), c.text) << c.slug;
  }
}

TEST(ForumCategoryLookTest, TheRecordsOwnIconNameIsNotUsed) {
  ForumCategory record = testing::category("c1", "brain-mental-health", {{"iconName", "star"}});
  EXPECT_EQ(forumCategoryIcon(record.slug()), "psychology");
  EXPECT_EQ(forumCategoryDescription(record),
            "Mental wellness, nootropics, cognitive optimization");
}

TEST(ForumCategoryLookTest, PostCountHasNoSingular) {
  EXPECT_EQ(forumPostCountText(1), "1 posts");
  EXPECT_EQ(forumPostCountText(std::nullopt), "0 posts");
  EXPECT_EQ(forumPostCountText(12), "12 posts");
}

}  // namespace
}  // namespace ov
