#pragma once

#include <string>
#include <string_view>

#include "platform/text/iso_date_time.h"

namespace ov::text {

// Formats a moment for people, in the local time of `zoneId` (an IANA id; empty: the system's
// zone), in `locale` ("en", "de", "pt_BR").

// By skeleton: the locale's own arrangement of the fields named, as CLDR gives it.
// "yMMMd" -> "Mar 5, 2024" (en), "5. März 2024" (de); "Hm" -> "14:07"; "MMMMd" -> "March 5".
std::string formatDateSkeleton(Instant instant, std::string_view skeleton, std::string_view locale,
                               std::string_view zoneId = {});

// By a fixed pattern in ICU/CLDR pattern syntax, with the locale's month and day names:
// "MMM d, yyyy" -> "Mar 5, 2024".
std::string formatDatePattern(Instant instant, std::string_view pattern, std::string_view locale,
                              std::string_view zoneId = {});

}  // namespace ov::text
