#include "platform/text/plural.h"

#include <gtest/gtest.h>

#include <string>

namespace ov::text {
namespace {

using P = PluralCategory;

struct Case {
  const char* language;
  std::int64_t count;
  PluralCategory expected;
};

// CLDR cardinal rules as ICU 72 ships them.
const Case kCases[] = {
    {"en", 0, P::other},      {"en", 1, P::one},   {"en", 2, P::other}, {"en", 21, P::other},
    {"de", 1, P::one},        {"de", 5, P::other}, {"fi", 1, P::one},   {"fi", 0, P::other},
    {"fi", 11, P::other},     {"fr", 0, P::one},   {"fr", 1, P::one},   {"fr", 2, P::other},
    {"fr", 1000000, P::many}, {"pl", 1, P::one},   {"pl", 2, P::few},   {"pl", 4, P::few},
    {"pl", 5, P::many},       {"pl", 12, P::many}, {"pl", 21, P::many}, {"pl", 22, P::few},
    {"pl", 0, P::many},       {"ru", 1, P::one},   {"ru", 2, P::few},   {"ru", 5, P::many},
    {"ru", 11, P::many},      {"ru", 21, P::one},  {"ru", 22, P::few},  {"ru", 111, P::many},
    {"ru", 101, P::one},      {"ru", 0, P::many},  {"pt", 0, P::one},   {"pt-BR", 1, P::one},
    {"hu", 1, P::one},        {"sv", 2, P::other},
};

TEST(Plural, CldrCardinalCategories) {
  for (const auto& c : kCases) {
    EXPECT_EQ(pluralCategoryName(pluralCategory(c.language, c.count)),
              pluralCategoryName(c.expected))
        << c.language << " " << c.count;
  }
}

TEST(Plural, EveryCatalogueLanguageHasOneForOne) {
  for (const char* language :
       {"de", "en", "es", "fi", "fr", "hu", "it", "nl", "pl", "pt", "ru", "sv"}) {
    EXPECT_EQ(pluralCategory(language, 1), P::one) << language;
    EXPECT_EQ(pluralCategory(language, 7),
              language == std::string("pl") || language == std::string("ru") ? P::many : P::other)
        << language;
  }
}

TEST(Plural, EnglishCountTakesTheSingularForOneOnly) {
  const struct {
    std::int64_t count;
    const char* text;
  } cases[] = {{0, "0 members"},   {1, "1 member"},    {2, "2 members"},
               {-1, "-1 members"}, {11, "11 members"}, {21, "21 members"}};
  for (const auto& c : cases)
    EXPECT_EQ(englishCount(c.count, "member", "members"), c.text) << c.count;
}

TEST(Plural, UnknownLanguageIsAlwaysOther) {
  EXPECT_EQ(pluralCategory("xx", 1), P::other);
  EXPECT_EQ(pluralCategory("", 3), P::other);
}

}  // namespace
}  // namespace ov::text
