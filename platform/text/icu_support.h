#pragma once
// Private to the text module: conversions between our UTF-8 texts and ICU's types.

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <string_view>

namespace ov::text {

icu::UnicodeString toUnicode(std::string_view utf8);
std::string toUtf8(const icu::UnicodeString& text);

// Throws std::runtime_error naming `what` when `status` is a failure.
void checkStatus(UErrorCode status, std::string_view what);

// The time zone with this IANA id; the empty id is the system's local zone. An unknown id throws
// std::invalid_argument.
std::unique_ptr<icu::TimeZone> makeTimeZone(std::string_view zoneId);

}  // namespace ov::text
