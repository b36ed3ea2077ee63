/*
 * Checks how a forum category is presented: its icon and description, found by slug, and the post,
 * view and comment counts worded in several languages. A description of the category's own wins
 * over the built-in one, and an unknown slug falls back to general values.
 */
#include "app/forums/home/forum_category_look.h"

#include <gtest/gtest.h>

#include "app/l10n/lookup_app_localizations.h"
#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

// The slug and the stored description go in; the icon name and the text shown are what must come
// out.
struct LookCase {
  std::string slug;
  std::optional<std::string> description;
  std::string icon;
  std::string text;
};

// An empty description counts as missing and gives the built-in text, as the case with "" shows.
// The slug "gardening" is not built in, so it gets the general icon, yet its own description is
// still used.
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
  // The record asks for "star", but the icon is looked up from the slug alone.
  ForumCategory record = testing::category("c1", "brain-mental-health", {{"iconName", "star"}});
  EXPECT_EQ(forumCategoryIcon(record.slug()), "psychology");
  EXPECT_EQ(forumCategoryDescription(record),
            "Mental wellness, nootropics, cognitive optimization");
}

TEST(ForumCategoryLookTest, CountsTakeEachLanguagesPluralForms) {
  struct Case {
    const char* language;
    std::int64_t count;
    const char* posts;
    const char* views;
    const char* comments;
  };
  // The counts are picked to reach different plural forms. French uses the singular for 0, Polish
  // has separate forms for 1, 3 and 5, and Russian takes the singular again for 21 but not for 11.
  // Hungarian keeps the noun singular after a number.
  const Case cases[] = {
      {"en", 1, "1 post", "1 view", "1 comment"},
      {"en", 0, "0 posts", "0 views", "0 comments"},
      {"en", 12, "12 posts", "12 views", "12 comments"},
      {"de", 1, "1 Beitrag", "1 Aufruf", "1 Kommentar"},
      {"de", 2, "2 Beiträge", "2 Aufrufe", "2 Kommentare"},
      {"fr", 0, "0 publication", "0 vue", "0 commentaire"},
      {"pl", 1, "1 wpis", "1 wyświetlenie", "1 komentarz"},
      {"pl", 3, "3 wpisy", "3 wyświetlenia", "3 komentarze"},
      {"pl", 5, "5 wpisów", "5 wyświetleń", "5 komentarzy"},
      {"ru", 21, "21 публикация", "21 просмотр", "21 комментарий"},
      {"ru", 11, "11 публикаций", "11 просмотров", "11 комментариев"},
      {"hu", 1, "1 bejegyzés", "1 megtekintés", "1 hozzászólás"},
  };
  // The three texts are checked for the same count, so a language with one wrong form fails on
  // that line with its code and number.
  for (const Case& c : cases) {
    const AppLocalizations& texts = sharedAppLocalizations(c.language);
    EXPECT_EQ(forumPostCountText(texts, c.count), c.posts) << c.language << c.count;
    EXPECT_EQ(texts.forumViewCount(c.count), c.views) << c.language << c.count;
    EXPECT_EQ(texts.forumCommentCount(c.count), c.comments) << c.language << c.count;
  }
  // A missing count is worded like zero, not left blank.
  EXPECT_EQ(forumPostCountText(sharedAppLocalizations("en"), std::nullopt), "0 posts");
}

}  // namespace
}  // namespace ov
