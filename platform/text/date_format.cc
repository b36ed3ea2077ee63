#include "platform/text/date_format.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/text/icu_support.h"

namespace ov::text {
namespace {

// Pattern generators load a lot of CLDR data, so best patterns are remembered per locale and
// skeleton.
icu::UnicodeString bestPattern(std::string_view skeleton, std::string_view locale) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<icu::DateTimePatternGenerator>, std::less<>>
      generators;
  static std::map<std::string, icu::UnicodeString, std::less<>> patterns;

  const std::string key = std::string(locale) + '\n' + std::string(skeleton);
  std::lock_guard lock(mutex);
  if (auto it = patterns.find(key); it != patterns.end())
    return it->second;

  auto generator = generators.find(locale);
  if (generator == generators.end()) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> created(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(std::string(locale).c_str()),
                                                      status));
    checkStatus(status, "Loading date patterns");
    generator = generators.emplace(std::string(locale), std::move(created)).first;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString pattern = generator->second->getBestPattern(toUnicode(skeleton), status);
  checkStatus(status, "Finding a date pattern");
  return patterns.emplace(key, pattern).first->second;
}

}  // namespace

std::string formatDatePattern(Instant instant, std::string_view pattern, std::string_view locale,
                              std::string_view zoneId) {
  UErrorCode status = U_ZERO_ERROR;
  icu::SimpleDateFormat format(toUnicode(pattern), icu::Locale(std::string(locale).c_str()),
                               status);
  checkStatus(status, "Date pattern");
  format.adoptTimeZone(makeTimeZone(zoneId).release());
  const auto ms = std::chrono::floor<std::chrono::milliseconds>(instant.time_since_epoch());
  icu::UnicodeString out;
  format.format(static_cast<UDate>(ms.count()), out);
  return toUtf8(out);
}

std::string formatDateSkeleton(Instant instant, std::string_view skeleton, std::string_view locale,
                               std::string_view zoneId) {
  return formatDatePattern(instant, toUtf8(bestPattern(skeleton, locale)), locale, zoneId);
}

}  // namespace ov::text
