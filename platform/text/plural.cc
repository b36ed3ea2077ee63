#include "platform/text/plural.h"

#include <unicode/plurrule.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/text/icu_support.h"

namespace ov::text {
namespace {

// Building rules parses CLDR data; keep one set a language for the life of the process.
const icu::PluralRules& rulesFor(std::string_view language) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::PluralRules>, std::less<>> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(language);
  if (it != cache.end())
    return *it->second;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::PluralRules> rules(icu::PluralRules::forLocale(
      icu::Locale(std::string(language).c_str()), UPLURAL_TYPE_CARDINAL, status));
  checkStatus(status, "Loading plural rules");
  return *cache.emplace(std::string(language), std::move(rules)).first->second;
}

}  // namespace

PluralCategory pluralCategory(std::string_view language, std::int64_t count) {
  const icu::UnicodeString keyword = rulesFor(language).select(static_cast<double>(count));
  static const std::pair<const char16_t*, PluralCategory> kKeywords[] = {
      {u"zero", PluralCategory::zero}, {u"one", PluralCategory::one},
      {u"two", PluralCategory::two},   {u"few", PluralCategory::few},
      {u"many", PluralCategory::many},
  };
  for (const auto& [name, category] : kKeywords) {
    if (keyword == name)
      return category;
  }
  return PluralCategory::other;
}

std::string_view pluralCategoryName(PluralCategory category) {
  switch (category) {
    case PluralCategory::zero:
      return "zero";
    case PluralCategory::one:
      return "one";
    case PluralCategory::two:
      return "two";
    case PluralCategory::few:
      return "few";
    case PluralCategory::many:
      return "many";
    case PluralCategory::other:
      break;
  }
  return "other";
}

std::string englishCount(std::int64_t count, std::string_view one, std::string_view other) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : other);
}

}  // namespace ov::text
