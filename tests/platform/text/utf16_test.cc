#include "platform/text/utf16.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ov::text {
namespace {

// "😀" is 4 bytes and 2 UTF-16 units, "é" 2 bytes and 1 unit.
const std::string kZinc = "😀 Zinc";

TEST(Utf16, LengthCountsCodeUnits) {
  struct Case {
    std::string text;
    std::size_t units;
  };
  const Case cases[] = {
      {"", 0},
      {"Zinc", 4},
      {kZinc, 7},
      {"é", 1},
      {"日本", 2},
      {"👍🏽", 4},
      {"a\xff"
       "b",
       3},  // a malformed byte counts as one unit
  };
  for (const auto& c : cases)
    EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, ZincStartsAtThree) {
  const std::size_t zincByte = kZinc.find("Zinc");
  ASSERT_EQ(zincByte, 5u);
  EXPECT_EQ(utf16Offset(kZinc, zincByte), 3u);
  EXPECT_EQ(utf8Offset(kZinc, 3), zincByte);
  EXPECT_EQ(kZinc.substr(utf8Offset(kZinc, 3)), "Zinc");
}

TEST(Utf16, OffsetsMapBothWays) {
  const std::string text = "aé😀b";  // bytes: a0 é1-2 😀3-6 b7; units: a0 é1 😀2-3 b4
  struct Case {
    std::size_t byte;
    std::size_t unit;
  };
  const Case exact[] = {{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}};
  for (const auto& c : exact) {
    EXPECT_EQ(utf16Offset(text, c.byte), c.unit) << c.byte;
    EXPECT_EQ(utf8Offset(text, c.unit), c.byte) << c.unit;
  }
}

TEST(Utf16, OffsetsInsideACharacterGoToItsStart) {
  const std::string text = "aé😀b";
  EXPECT_EQ(utf16Offset(text, 2), 1u);  // inside "é"
  EXPECT_EQ(utf16Offset(text, 5), 2u);  // inside "😀"
  EXPECT_EQ(utf8Offset(text, 3), 3u);   // between the two halves of "😀"
}

TEST(Utf16, OffsetsPastTheEndThrow) {
  EXPECT_THROW(utf16Offset("abc", 4), std::out_of_range);
  EXPECT_THROW(utf8Offset(kZinc, 8), std::out_of_range);
  EXPECT_EQ(utf8Offset("", 0), 0u);
}

TEST(Utf16, ComparesByCodeUnits) {
  struct Case {
    std::string a;
    std::string b;
    int sign;
  };
  const std::vector<Case> cases{
      {"Zinc", "apple", -1},  // upper case before lower case
      {"abc", "abc", 0},
      {"ab", "abc", -1},                         // a prefix first
      {"\xF0\x9F\x98\x80", "\xEF\xBC\xA1", -1},  // U+1F600 (lead 0xD83D) before U+FF21
      {"a\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x81", -1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(compareUtf16(c.a, c.b)), c.sign) << c.a << " / " << c.b;
    EXPECT_EQ(sign(compareUtf16(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
  }
}

}  // namespace
}  // namespace ov::text
