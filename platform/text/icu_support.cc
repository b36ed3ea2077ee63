#include "platform/text/icu_support.h"

#include <unicode/errorcode.h>

#include <stdexcept>

namespace ov::text {

icu::UnicodeString toUnicode(std::string_view utf8) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

void checkStatus(UErrorCode status, std::string_view what) {
  if (U_FAILURE(status)) {
    throw std::runtime_error(std::string(what) + " failed: " + u_errorName(status));
  }
}

std::unique_ptr<icu::TimeZone> makeTimeZone(std::string_view zoneId) {
  if (zoneId.empty())
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(zoneId)));
  if (!zone || *zone == icu::TimeZone::getUnknown()) {
    throw std::invalid_argument("Unknown time zone: " + std::string(zoneId));
  }
  return zone;
}

}  // namespace ov::text
