#include "platform/json/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/json_lookup.h"
#include "tests/support/comma_decimal_locale.h"

namespace ov::json {
namespace {

TEST(DecodeJsonText, DecodesWhileTheValueIsJsonText) {
  const Json list = Json::parse(R"([{"id":1}])");
  const Json once = list.dump();
  const Json twice = once.dump();
  const Json thrice = twice.dump();

  EXPECT_EQ(decodeJsonText(list), list);
  EXPECT_EQ(decodeJsonText(once), list);
  EXPECT_EQ(decodeJsonText(twice), list);
  EXPECT_EQ(decodeJsonText(thrice), list);
}

TEST(DecodeJsonText, StopsAtTextThatIsNotJson) {
  struct Case {
    Json input;
    Json expected;
  };
  const Case cases[] = {
      {Json("hello"), Json("hello")},      // not JSON text: stays as it is
      {Json("\"hello\""), Json("hello")},  // a JSON string decodes to its text, then stops
      {Json("[1, 2"), Json("[1, 2")},      // broken JSON stays text for the caller to reject
      {Json(""), Json("")},
      {Json("42"), Json(42)},
      {Json("null"), Json(nullptr)},
      {Json(nullptr), Json(nullptr)},
      {Json(7), Json(7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeJsonText(c.input), c.expected) << c.input.dump();
  }
}

TEST(DecodeJsonText, KeepsKeyOrder) {
  const Json decoded = decodeJsonText(Json(R"({"z":1,"a":2,"m":3})"));
  std::string keys;
  for (const auto& [key, value] : decoded.items())
    keys += key;
  EXPECT_EQ(keys, "zam");
}

TEST(TextOf, RendersEveryKindOfValue) {
  struct Case {
    Json value;
    std::string expected;
  };
  const Case cases[] = {
      {Json(nullptr), "null"},
      {Json("plain text"), "plain text"},
      {Json(""), ""},
      {Json(true), "true"},
      {Json(false), "false"},
      {Json(5), "5"},
      {Json(-12), "-12"},
      {Json(18446744073709551615ULL), "18446744073709551615"},
      {Json(1.0), "1.0"},
      {Json(2.5), "2.5"},
      {Json(-0.1), "-0.1"},
      {Json(100.0), "100.0"},
      {Json(0.0), "0.0"},
      {Json(1e21), "1e+21"},
      {Json(1.5e-7), "1.5e-7"},
      {Json(0.000001), "0.000001"},
      {Json(123456789012345680000.0), "123456789012345680000.0"},
      {Json(std::numeric_limits<double>::infinity()), "Infinity"},
      {Json(std::nan("")), "NaN"},
      {Json::parse("[1, 1.0, \"a\", null, [true]]"), "[1, 1.0, a, null, [true]]"},
      {Json::parse(R"({"b": 1, "a": {"c": "x"}})"), "{b: 1, a: {c: x}}"},
      {Json::array(), "[]"},
      {Json::object(), "{}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(textOf(c.value), c.expected) << c.value.dump();
  }
}

TEST(TextOf, ParsedNumbersKeepTheirKind) {
  EXPECT_EQ(textOf(Json::parse("5")), "5");
  EXPECT_EQ(textOf(Json::parse("5.0")), "5.0");
  EXPECT_EQ(textOf(Json::parse("5e0")), "5.0");
}

// GTK sets LC_NUMERIC from the environment: documents must read and write the same under German.
TEST(JsonNumbers, SameUnderCommaDecimalLocale) {
  testing::CommaDecimalLocale german;
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  const Json parsed = Json::parse(R"({"share": 0.125, "big": -1.5e3, "whole": 7})");
  EXPECT_EQ(parsed["share"].get<double>(), 0.125);
  EXPECT_EQ(parsed["big"].get<double>(), -1500.0);
  EXPECT_EQ(parsed.dump(), R"({"share":0.125,"big":-1500.0,"whole":7})");
  EXPECT_EQ(textOf(parsed), "{share: 0.125, big: -1500.0, whole: 7}");
  EXPECT_FALSE(Json::accept("0,5"));
}

TEST(FirstPresent, TakesTheFirstKeyWithAValue) {
  const Json row = Json::parse(R"({"category": "b", "Category": null, "Gene Category": "c"})");

  const Json* found = firstPresent(row, {"Category", "category", "Gene Category"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, "b");

  found = firstPresent(row, {"Gene Category", "category"});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(*found, "c");

  EXPECT_EQ(firstPresent(row, {"Category", "Functional Category"}), nullptr);
  EXPECT_EQ(firstPresent(Json::array({1}), {"category"}), nullptr);
  EXPECT_EQ(firstPresent(row, {}), nullptr);
}

}  // namespace
}  // namespace ov::json
