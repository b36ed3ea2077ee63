#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/almanix/almanix_reference.h"

namespace ov {

enum class HighlightType { mention, supplement };

// One highlighted stretch of a message text; byte offsets, end exclusive.
struct Highlight {
  HighlightType type = HighlightType::mention;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string text;  // what is drawn
  std::string key;   // mentions: the name without "@"
  bool valid = false;
  std::optional<AlmanixReference> reference;  // supplements
};

// One piece of a message as it is drawn: plain text, or a highlight.
struct ContentSpan {
  std::string text;
  std::optional<Highlight> highlight;
};

// The highlights of a text: every mention (valid as `validMentions` says, false when absent),
// then every supplement reference that shares no character with a kept highlight; sorted by
// start. Reference offsets are UTF-16 units of `text`.
std::vector<Highlight> buildHighlights(std::string_view text,
                                       const std::map<std::string, bool>& validMentions,
                                       const std::vector<AlmanixReference>& references);

// The text cut at the highlights, without empty plain pieces.
std::vector<ContentSpan> buildSpans(std::string_view text,
                                    const std::vector<Highlight>& highlights);

}  // namespace ov
