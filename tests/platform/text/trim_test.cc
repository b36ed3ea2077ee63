#include "platform/text/trim.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/ascii_case.h"

namespace ov::text {
namespace {

TEST(Trim, DropsWhiteSpaceAtEitherEndOnly) {
  struct Case {
    std::string text;
    std::string trimmed;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\r\n\f\v", ""},
      {"  rs123\n", "rs123"},
      {"A / G", "A / G"},  // inner blanks stay
      {"\tMTHFR", "MTHFR"},
      {"x", "x"},
      {"\u00A0Zinc\u00A0", "Zinc"},              // no-break space
      {"\u3000\u2003x\u2028\u0085", "x"},        // ideographic, em space, line separator, next line
      {"\u202Fa\u205F", "a"},                    // narrow no-break, medium mathematical space
      {"\u200Bzero\u200B", "\u200Bzero\u200B"},  // a zero-width space is no white space
      {"\uFEFFbom", "\uFEFFbom"},
      {"ü \xC3", "ü \xC3"},  // a cut character at the end stays
      {"\xFF x \xFF", "\xFF x \xFF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(Trim, WhiteSpaceIsUnicodesProperty) {
  for (char32_t c : {U' ', U'\t', U'\n', U'\r', U'\f', U'\v', U'\u0085', U'\u00A0', U'\u1680',
                     U'\u2000', U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
    EXPECT_TRUE(isWhiteSpace(c)) << static_cast<int>(c);
  }
  for (char32_t c : {U'a', U'\0', U'\u200B', U'\uFEFF', U'\u180E', U'_'}) {
    EXPECT_FALSE(isWhiteSpace(c)) << static_cast<int>(c);
  }
}

TEST(AsciiCase, ChangesOnlyAsciiLetters) {
  EXPECT_EQ(asciiUpperCase("rs12a/g-\u00E9z"), "RS12A/G-\u00E9Z");
  EXPECT_EQ(asciiLowerCase("AOC1 \u00C9Z@["), "aoc1 \u00C9z@[");
}

}  // namespace
}  // namespace ov::text
