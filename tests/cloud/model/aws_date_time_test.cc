#include "cloud/model/aws_date_time.h"

#include <gtest/gtest.h>

#include <utility>

namespace ov {
namespace {

TEST(AwsDateTimeTest, ParsesAndFormatsWithTheOffsetItWasWrittenWith) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2024-01-02T03:04:05Z", "2024-01-02T03:04:05.000000000Z"},
      {"2024-01-02T03:04Z", "2024-01-02T03:04:00.000000000Z"},
      {"2024-01-02T03:04:05.5Z", "2024-01-02T03:04:05.500000000Z"},
      {"2024-01-02T03:04:05.123456789Z", "2024-01-02T03:04:05.123456789Z"},
      {"2024-01-02T03:04:05.1+05:30", "2024-01-02T03:04:05.100000000+05:30"},
      {"1999-12-31T23:59:59-08:00:30", "1999-12-31T23:59:59.000000000-08:00:30"},
      {"2024-02-29T00:00:00+00:00", "2024-02-29T00:00:00.000000000Z"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AwsDateTime::parse(c.in).format(), c.out) << c.in;
  }
}

TEST(AwsDateTimeTest, OffsetShiftsTheInstant) {
  EXPECT_EQ(AwsDateTime::parse("2024-01-02T05:00:00+02:00").instant(),
            AwsDateTime::parse("2024-01-02T03:00:00Z").instant());
}

TEST(AwsDateTimeTest, RejectsWhatIsNotAnAwsDateTime) {
  for (const char* text :
       {"", "2024-01-02", "2024-01-02T03:04:05", "2024-13-02T03:04:05Z", "2023-02-29T00:00:00Z",
        "2024-01-02 03:04:05Z", "2024-01-02T24:00:00Z", "2024-01-02T03:04:05.Z",
        "2024-01-02T03:04:05.1234567890Z", "2024-01-02T03:04:05Zjunk"}) {
    EXPECT_THROW(AwsDateTime::parse(text), DateTimeFormatError) << text;
  }
}

TEST(AwsDateTimeTest, YearsTheClockCannotHoldAreFormatErrors) {
  const std::pair<const char*, bool> cases[] = {
      {"1678-01-01T00:00:00Z", true},      {"2261-12-31T23:59:59.999999999Z", true},
      {"1678-01-01T00:00:00+14:00", true}, {"1677-12-31T23:59:59Z", false},
      {"2262-01-01T00:00:00Z", false},     {"9999-12-31T23:59:59Z", false},
      {"0000-01-01T00:00:00Z", false},     {"0001-01-01T00:00:00-23:59", false},
  };
  for (const auto& [text, valid] : cases) {
    if (valid) {
      EXPECT_EQ(AwsDateTime::parse(AwsDateTime::parse(text).format()).instant(),
                AwsDateTime::parse(text).instant())
          << text;
    } else {
      EXPECT_THROW(AwsDateTime::parse(text), DateTimeFormatError) << text;
    }
  }
}

}  // namespace
}  // namespace ov
