#pragma once

#include <string>
#include <string_view>

namespace ov {

// The text with every server time "2026-11-03 14:05 UTC" written as local time in `locale`
// ("Nov 3, 2:05 PM"), in the zone `zoneId` (empty: the system's); the rest unchanged.
std::string localizeForumTimes(std::string_view text, std::string_view locale = "en",
                               std::string_view zoneId = {});

}  // namespace ov
