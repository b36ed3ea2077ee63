/*
 * Reads a time in two steps, text and then ISO date, keeping only the parsed instant; either step
 * may end in none.
 */
#include "app/forums/model/optional_instant.h"

#include "platform/json/json_getters.h"

namespace ov {

std::optional<text::Instant> optionalInstant(const json::Json& object, std::string_view key) {
  std::optional<std::string> value = json::optString(object, key);
  if (!value)
    return std::nullopt;
  std::optional<text::DateTime> parsed = text::parseIsoDateTime(*value);
  if (!parsed)
    return std::nullopt;
  return parsed->instant;
}

}  // namespace ov
