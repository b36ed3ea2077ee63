#include "platform/settings/email_allow_list.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace ov::settings {
namespace {

TEST(EmailAllowList, ComparesTrimmedAndLowerCased) {
  const EmailAllowList list(
      {"tester@orvanta.example", " Other@Orvanta.Example ", "änne@orvanta.example"});
  struct Case {
    std::optional<std::string_view> email;
    bool expected;
  };
  const Case cases[] = {
      {"tester@orvanta.example", true},
      {"  Tester@ORVANTA.example\t\n", true},
      {"\u00a0tester@orvanta.example\u2003", true},  // non-breaking and em spaces
      {"other@orvanta.example", true},
      {"ÄNNE@orvanta.example", true},
      {"tester@orvanta.example.com", false},
      {"te ster@orvanta.example", false},
      {"", false},
      {std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.email.value_or("(none)"));
    EXPECT_EQ(list.contains(c.email), c.expected);
  }
}

TEST(EmailAllowList, LowerCasingIgnoresTheUserLocale) {
  // Under a Turkish locale a locale-sensitive mapping would turn "I" into a dotless i.
  const icu::Locale previous = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(EmailAllowList::normalize("TIM@ORVANTA.EXAMPLE"), "tim@orvanta.example");
  icu::Locale::setDefault(previous, status);
}

TEST(EmailAllowList, EmptyListHoldsNobody) {
  EXPECT_FALSE(EmailAllowList().contains("tester@orvanta.example"));
}

}  // namespace
}  // namespace ov::settings
