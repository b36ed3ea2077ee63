#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/json_text.h"
#include "platform/text/iso_date_time.h"

namespace ov {

// One of the recent posts a forum profile lists.
struct ForumProfilePost {
  std::string id;
  std::string title;
  std::optional<std::string> categoryId;
  std::optional<text::Instant> createdAt;  // none when absent or unreadable
  std::int64_t commentCount = 0;
  std::int64_t score = 0;

  // Throws json::TypeError without an `id` or for a value of another JSON type.
  static ForumProfilePost fromJson(const json::Json& json);
};

}  // namespace ov
