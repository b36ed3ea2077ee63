#include "app/l10n/plural_choice.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace ov {
namespace {

const icu::PluralRules& rulesFor(std::string_view language) {
  // One rule object per language for the life of the process; all callers are on one thread.
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> cache;
  auto it = cache.find(language);
  if (it != cache.end()) {
    return *it->second;
  }
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(
      icu::PluralRules::forLocale(icu::Locale(std::string(language).c_str()), status));
  if (U_FAILURE(status) || !rules) {
    throw std::runtime_error("No plural rules for language " + std::string(language));
  }
  return *cache.emplace(std::string(language), std::move(rules)).first->second;
}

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

PluralCategory cldrPluralCategory(std::string_view language, long long count) {
  // Doubles hold every count a screen shows exactly; the rules only look at the integer part here.
  icu::UnicodeString keyword = rulesFor(language).select(static_cast<double>(count));
  if (keyword == icu::UnicodeString(u"zero"))
    return PluralCategory::zero;
  if (keyword == icu::UnicodeString(u"one"))
    return PluralCategory::one;
  if (keyword == icu::UnicodeString(u"two"))
    return PluralCategory::two;
  if (keyword == icu::UnicodeString(u"few"))
    return PluralCategory::few;
  if (keyword == icu::UnicodeString(u"many"))
    return PluralCategory::many;
  return PluralCategory::other;
}

PluralCategory choosePluralForm(std::string_view language, long long count, PluralForms forms) {
  if (count == 0 && forms.zero)
    return PluralCategory::zero;
  if (count == 2 && forms.two)
    return PluralCategory::two;
  if (count == 1 && forms.one)
    return PluralCategory::one;
  PluralCategory category = cldrPluralCategory(language, count);
  if (has(forms, category))
    return category;
  if (category == PluralCategory::two && forms.few)
    return PluralCategory::few;
  return PluralCategory::other;
}

}  // namespace ov
