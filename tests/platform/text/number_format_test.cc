#include "platform/text/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ov::text {
namespace {

TEST(NumberFormat, Decimal) {
  const std::pair<double, const char*> cases[] = {
      {2.5, "2.5"},
      {3.0, "3"},
      {-0.1, "-0.1"},
      {0.0, "0"},
      {-0.0, "0"},
      {1e21, "1000000000000000000000"},
      {1.5e-7, "0.00000015"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1234567.0, "1234567"},
      {std::nan(""), "NaN"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(formatDecimal(value), text) << value;
}

TEST(NumberFormat, FixedRoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {2.5, 0, "3"},        {-2.5, 0, "-3"},      {3.5, 0, "4"},
      {0.5, 0, "1"},        {2.345, 2, "2.35"},   {1.005, 2, "1.01"},
      {0.125, 2, "0.13"},   {2.344, 2, "2.34"},   {999.995, 2, "1000.00"},
      {9.96, 1, "10.0"},    {2.5, 2, "2.50"},     {7.0, 1, "7.0"},
      {0.0005, 3, "0.001"}, {0.0004, 3, "0.000"}, {-0.0001, 2, "0.00"},
      {-0.005, 2, "-0.01"}, {12.0, 0, "12"},      {1e21, 1, "1000000000000000000000.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " " << c.decimals;
  }
  EXPECT_EQ(formatFixed(1234567.891, 2, Grouping::thousands), "1,234,567.89");
  EXPECT_EQ(formatFixed(-999.5, 0, Grouping::thousands), "-1,000");
  EXPECT_THROW(formatFixed(1.0, -1), std::invalid_argument);
  EXPECT_THROW(formatFixed(1.0, 21), std::invalid_argument);
}

TEST(NumberFormat, Grouped) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1234, "1,234"},
      {-1234, "-1,234"},
      {100000, "100,000"},
      {1234567, "1,234,567"},
      {std::numeric_limits<std::int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (const auto& [value, text] : cases)
    EXPECT_EQ(formatGrouped(value), text) << value;
}

}  // namespace
}  // namespace ov::text
