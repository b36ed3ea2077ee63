#pragma once

#include <optional>
#include <string_view>

#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// The ISO 8601 time under `key`: none when absent, null or unreadable; a value that is not text
// throws json::TypeError.
std::optional<text::Instant> optionalInstant(const json::Json& object, std::string_view key);

}  // namespace ov
