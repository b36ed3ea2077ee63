#include "app/l10n/plural_choice.h"

namespace ov {
namespace {

bool has(PluralForms forms, PluralCategory category) {
  switch (category) {
    case PluralCategory::zero:
      return forms.zero;
    case PluralCategory::one:
      return forms.one;
    case PluralCategory::two:
      return forms.two;
    case PluralCategory::few:
      return forms.few;
    case PluralCategory::many:
      return forms.many;
    case PluralCategory::other:
      return true;
  }
  return false;
}

}  // namespace

PluralCategory choosePluralForm(std::string_view language, long long count, PluralForms forms) {
  if (count == 0 && forms.zero)
    return PluralCategory::zero;
  if (count == 2 && forms.two)
    return PluralCategory::two;
  if (count == 1 && forms.one)
    return PluralCategory::one;
  PluralCategory category = text::pluralCategory(language, count);
  if (has(forms, category))
    return category;
  if (category == PluralCategory::two && forms.few)
    return PluralCategory::few;
  return PluralCategory::other;
}

}  // namespace ov
