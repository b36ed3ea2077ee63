#include "platform/text/regex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::text {
namespace {

TEST(Regex, FindsWithGroupsAndByteOffsets) {
  const Regex rsid(R"(\b(rs\d+|i\d+)\b)", Regex::caseInsensitive);
  const std::string text = "😀 Variant RS1801133 near i5000*";
  const auto match = rsid.find(text);
  ASSERT_TRUE(match.has_value());
  EXPECT_EQ(match->in(text), "RS1801133");
  EXPECT_EQ(match->span(), (Span{13, 22}));  // bytes, after the 4-byte emoji
  EXPECT_EQ(match->in(text, 1), "RS1801133");

  const auto all = rsid.findAll(text);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].in(text), "i5000");
  EXPECT_FALSE(rsid.contains("N/A"));
}

TEST(Regex, LookBehindAndLookAhead) {
  const Regex afterRs(R"((?<=rs)\d+)");
  const std::string text = "rs123 and xs456";
  const auto all = afterRs.findAll(text);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].in(text), "123");

  const Regex notAfterDigit(R"((?<![0-9])mg(?=\b))");
  EXPECT_TRUE(notAfterDigit.contains("mg dose"));
  EXPECT_FALSE(notAfterDigit.contains("5mg dose"));
}

TEST(Regex, FindFromAndUnmatchedGroups) {
  const Regex word(R"((a)|(b))");
  const std::string text = "xbxa";
  const auto first = word.find(text);
  ASSERT_TRUE(first.has_value());
  EXPECT_FALSE(first->groups[1].has_value());
  EXPECT_EQ(first->in(text, 1), "");
  EXPECT_EQ(first->in(text, 2), "b");
  const auto later = word.find(text, 2);
  ASSERT_TRUE(later.has_value());
  EXPECT_EQ(later->span(), (Span{3, 4}));
  EXPECT_FALSE(word.find(text, 4).has_value());
  EXPECT_FALSE(word.find(text, 99).has_value());
}

TEST(Regex, WholeMatchOptionsAndReplace) {
  EXPECT_TRUE(Regex(R"(\d{4}-\d{2})").matchesWhole("2024-03"));
  EXPECT_FALSE(Regex(R"(\d{4}-\d{2})").matchesWhole("2024-03-05"));
  EXPECT_TRUE(Regex("^b$", Regex::multiline).contains("a\nb\nc"));
  EXPECT_FALSE(Regex("^b$").contains("a\nb\nc"));
  EXPECT_TRUE(Regex("a.b", Regex::dotAll).contains("a\nb"));
  EXPECT_FALSE(Regex("a.b").contains("a\nb"));

  EXPECT_EQ(Regex(R"([\\/:*?"<>|]+)").replaceAll("Zinc: 1/2 \"dose\"", "_"), "Zinc_ 1_2 _dose_");
  EXPECT_EQ(Regex(R"((\w+)@(\w+))").replaceAll("ann@example", "$2 \\$ $1"), "example $ ann");
  EXPECT_EQ(Regex("é").replaceAll("café é", "e"), "cafe e");
}

TEST(Regex, EmptyMatchesDoNotLoop) {
  const auto all = Regex("x*").findAll("ab");
  EXPECT_EQ(all.size(), 3u);
}

TEST(Regex, BadPatternIsAClearError) {
  try {
    Regex bad("(unclosed");
    ADD_FAILURE();
  } catch (const RegexError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("Invalid regular expression \"(unclosed\""));
  }
}

}  // namespace
}  // namespace ov::text
