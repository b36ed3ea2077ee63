#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/lower_case_map.h"

namespace ov {

// Text helpers of the panel rules.

inline std::string lowered(std::string_view text) {
  return text::toLowerCase(text);
}

inline std::string joinTexts(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0)
      out += separator;
    out += parts[i];
  }
  return out;
}

// The first `limit` names joined with ", ", then " and N more" for the others.
inline std::string namesWithMore(const std::vector<std::string>& names, std::size_t limit) {
  const std::vector<std::string> first(names.begin(),
                                       names.begin() + std::min(limit, names.size()));
  std::string out = joinTexts(first, ", ");
  if (names.size() > limit)
    out += " and " + std::to_string(names.size() - limit) + " more";
  return out;
}

// The first character upper-cased (ASCII), the rest unchanged.
inline std::string capitalFirst(std::string text) {
  if (!text.empty())
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace ov
