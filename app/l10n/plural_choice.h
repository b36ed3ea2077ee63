#pragma once

#include <string_view>

#include "platform/text/plural.h"

namespace ov {

using PluralCategory = text::PluralCategory;

// The forms a plural text has besides its "other" form, which every plural text has.
struct PluralForms {
  bool zero = false;
  bool one = false;
  bool two = false;
  bool few = false;
  bool many = false;
};

// The form of a plural text to use for count: exact 0, 2 and 1 take their own forms first, then
// the language's CLDR category decides, and a category the text lacks falls back (two -> few ->
// other, every other category -> other).
PluralCategory choosePluralForm(std::string_view language, long long count, PluralForms forms);

}  // namespace ov
