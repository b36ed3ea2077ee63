#include "platform/text/lower_case_map.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ov::text {
namespace {

using Range = std::pair<std::size_t, std::size_t>;

// The original text that a hit in the lower-case text highlights.
std::string highlighted(const LowerCaseMap& map, const std::string& original,
                        const std::string& needle) {
  const std::size_t at = map.text().find(needle);
  if (at == std::string::npos)
    return "<none>";
  const auto [begin, end] = map.originalRange(at, at + needle.size());
  return original.substr(begin, end - begin);
}

TEST(LowerCaseMap, LowerCasesWithoutLocale) {
  struct Case {
    const char* original;
    const char* lower;
  };
  const Case cases[] = {
      {"", ""},
      {"Zinc", "zinc"},
      {"İstanbul", "i\u0307stanbul"},  // two code points for one
      {"ΣΑΣ", "σας"},                  // final sigma
      {"ÅSA Straße", "åsa straße"},
      {"😀 ZINC", "😀 zinc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LowerCaseMap(c.original).text(), c.lower) << c.original;
    EXPECT_EQ(toLowerCase(c.original), c.lower) << c.original;
  }
}

TEST(LowerCaseMap, DottedCapitalIMapsBackWhole) {
  const std::string original = "İstanbul";  // "İ" is 2 bytes, its lower case 1 + 2
  const LowerCaseMap map(original);
  ASSERT_EQ(map.text(), "i\u0307stanbul");

  struct Case {
    std::size_t begin, end;
    Range original;
  };
  const Case cases[] = {
      {0, 1, {0, 2}},  // "i" alone still highlights the whole "İ"
      {1, 3, {0, 2}},  // the combining dot alone too
      {0, 3, {0, 2}},
      {3, 4, {2, 3}},   // "s"
      {1, 4, {0, 3}},   // from inside the expansion into "s"
      {3, 10, {2, 9}},  // "stanbul"
      {0, 10, {0, 9}},
      {1, 1, {0, 0}},  // an empty range inside the expansion sits at the character's start
      {10, 10, {9, 9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map.originalRange(c.begin, c.end), c.original) << c.begin << ".." << c.end;
  }
}

TEST(LowerCaseMap, HighlightsMatchTheOriginalCharacters) {
  struct Case {
    std::string original;
    std::string needle;
    std::string expected;
  };
  const Case cases[] = {
      {"Take ZINC daily", "zinc", "ZINC"},
      {"İstanbul", "i", "İ"},
      {"İstanbul", "stan", "stan"},
      {"😀 Zinc", "zinc", "Zinc"},
      {"Große MAẞE", "maße", "MAẞE"},  // capital sharp s is 3 bytes, its lower case 2
      {"ΣΟΦΟΣ", "σοφος", "ΣΟΦΟΣ"},
      {"zinc and café", "café", "café"},  // nothing changed at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(highlighted(LowerCaseMap(c.original), c.original, c.needle), c.expected)
        << c.original << " / " << c.needle;
  }
}

TEST(LowerCaseMap, RangeOutsideTheTextThrows) {
  const LowerCaseMap map("Abc");
  EXPECT_THROW(map.originalRange(0, 4), std::out_of_range);
  EXPECT_THROW(map.originalRange(2, 1), std::out_of_range);
}

}  // namespace
}  // namespace ov::text
