#include "platform/text/number_parse.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/text/classic_numbers.h"
#include "platform/text/number_format.h"
#include "tests/support/comma_decimal_locale.h"

namespace ov::text {
namespace {

using testing::CommaDecimalLocale;

class NumbersUnderCommaDecimalLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!german_.active())
      GTEST_SKIP() << CommaDecimalLocale::kMissing;
    // The C library now reads the German way: what the helpers must not follow.
    ASSERT_EQ(std::strtod("0.5", nullptr), 0.0);
  }

 private:
  CommaDecimalLocale german_;
};

TEST_F(NumbersUnderCommaDecimalLocale, ParseDouble) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"0.5", 0.5},
      {"2.5", 2.5},
      {"-3", -3.0},
      {"+1e-3", 0.001},
      {".5", 0.5},
      {"5.", 5.0},
      {"12", 12.0},
      {"-0.25", -0.25},
      {"1.5E2", 150.0},
      {"2,5", std::nullopt},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"1.2.3", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e999", std::nullopt},
      {"0x1A", std::nullopt},
      {"1,000", std::nullopt},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(parseDouble(text), value) << text;
}

TEST_F(NumbersUnderCommaDecimalLocale, ParseInteger) {
  const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
      {"42", 42},
      {"-7", -7},
      {"+3", 3},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"4.0", std::nullopt},
      {"1.000", std::nullopt},
      {"", std::nullopt},
      {"0x1F", std::nullopt},
  };
  for (const auto& [text, value] : cases)
    EXPECT_EQ(parseInteger(text), value) << text;
}

TEST_F(NumbersUnderCommaDecimalLocale, FormatKeepsThePoint) {
  const std::pair<std::string, const char*> cases[] = {
      {formatDecimal(0.5), "0.5"},
      {formatDecimal(-1234.25), "-1234.25"},
      {formatFixed(2.345, 2), "2.35"},
      {formatFixed(1234567.891, 2, Grouping::thousands), "1,234,567.89"},
      {formatGrouped(1234567), "1,234,567"},
  };
  for (const auto& [written, expected] : cases)
    EXPECT_EQ(written, expected);
}

TEST_F(NumbersUnderCommaDecimalLocale, RoundTrip) {
  for (const double value : {0.1, 1.0 / 3, -2.5e-7, 6.02214076e23, 255.0 / 256})
    EXPECT_EQ(parseDouble(formatDecimal(value)), value) << value;
}

TEST_F(NumbersUnderCommaDecimalLocale, ClassicNumbersForTheCLibraryWhileItLives) {
  char written[16];
  {
    ClassicNumbers classic;
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
    std::snprintf(written, sizeof written, "%.2f", 1.25);
    EXPECT_STREQ(written, "1.25");
  }
  EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
  std::snprintf(written, sizeof written, "%.2f", 1.25);
  EXPECT_STREQ(written, "1,25");
}

}  // namespace
}  // namespace ov::text
