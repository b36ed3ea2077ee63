/*
 * Checks that cleanC1 turns C1 control characters (U+0080 to U+009F) into the punctuation its
 * table gives and drops those without an entry.
 */
#include "app/legacy_reports/pdf/c1_clean.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov {
namespace {

TEST(CleanC1, MapsPunctuationAndDropsTheRestOfTheRange) {
  struct Case {
    std::string text;
    std::string cleaned;
  };
  const std::vector<Case> cases{
      {"it\u0092s", "it’s"},
      {"\u0091a\u0092 \u0093b\u0094", "‘a’ “b”"},
      {"1\u00962 a\u0097b wait\u0085", "1–2 a—b wait…"},
      {"x\u0081y\u0080z\u009F", "xyz"},
      // Neighbours of the range stay: U+007F, U+00A0, U+00E9 and a three-byte character.
      {"\u007F\u00A0é’", "\u007F\u00A0é’"},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cleanC1(c.text), c.cleaned) << c.text;
}

TEST(CleanC1, UsesThePanelsOwnTable) {
  // A table passed in replaces the default one: U+0093 and U+0094 have no entry here, so they
  // vanish instead of becoming curly quotes.
  const C1Table table{{U'\u0092', "'"}, {U'\u0081', "?"}};
  EXPECT_EQ(cleanC1("it\u0092s \u0081 \u0093q\u0094", table), "it's ? q");
}

}  // namespace
}  // namespace ov
