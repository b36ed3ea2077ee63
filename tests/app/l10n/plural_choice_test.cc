#include "app/l10n/plural_choice.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

struct Case {
  const char* language;
  long long count;
  PluralForms forms;
  PluralCategory expected;
};

constexpr PluralForms kOneOther{.one = true};
constexpr PluralForms kFour{.one = true, .few = true, .many = true};

class PluralChoice : public ::testing::TestWithParam<Case> {};

TEST_P(PluralChoice, PicksTheForm) {
  const Case& c = GetParam();
  EXPECT_EQ(choosePluralForm(c.language, c.count, c.forms), c.expected)
      << c.language << " " << c.count;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PluralChoice,
    ::testing::Values(
        Case{"ru", 1, kFour, PluralCategory::one}, Case{"ru", 2, kFour, PluralCategory::few},
        Case{"ru", 5, kFour, PluralCategory::many}, Case{"ru", 21, kFour, PluralCategory::one},
        Case{"ru", 22, kFour, PluralCategory::few}, Case{"ru", 25, kFour, PluralCategory::many},
        Case{"ru", 11, kFour, PluralCategory::many}, Case{"pl", 0, kFour, PluralCategory::many},
        Case{"en", 0, kOneOther, PluralCategory::other},
        Case{"en", 1, kOneOther, PluralCategory::one},
        Case{"en", 21, kOneOther, PluralCategory::other},
        Case{"fr", 0, kOneOther, PluralCategory::one},
        // Categories a text lacks fall back to other.
        Case{"ru", 21, PluralForms{}, PluralCategory::other},
        Case{"ru", 5, PluralForms{.one = true, .few = true}, PluralCategory::other},
        Case{"fr", 1000000, kOneOther, PluralCategory::other},
        // Exact 0 and 2 take their own forms first; exact 1 takes one even where
        // the rules would say otherwise.
        Case{"ru", 0, PluralForms{.zero = true, .many = true}, PluralCategory::zero},
        Case{"en", 2, PluralForms{.two = true}, PluralCategory::two},
        Case{"ja", 1, PluralForms{.one = true}, PluralCategory::one},
        // two falls back to few before other.
        Case{"sl", 102, PluralForms{.few = true}, PluralCategory::few},
        Case{"sl", 102, PluralForms{}, PluralCategory::other}));

}  // namespace
}  // namespace ov
