#pragma once

#include <string_view>

namespace ov {

enum class PluralCategory { zero, one, two, few, many, other };

// The forms a plural text has besides its "other" form, which every plural text has.
struct PluralForms {
  bool zero = false;
  bool one = false;
  bool two = false;
  bool few = false;
  bool many = false;
};

// CLDR cardinal category of a whole number in a language ("ru", 21 -> one).
PluralCategory cldrPluralCategory(std::string_view language, long long count);

// The form of a plural text to use for count: exact 0, 2 and 1 take their own forms first, then
// the CLDR category decides, and a category the text lacks falls back (two -> few -> other, every
// other category -> other).
PluralCategory choosePluralForm(std::string_view language, long long count, PluralForms forms);

}  // namespace ov
