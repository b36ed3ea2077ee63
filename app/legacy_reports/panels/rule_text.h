#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/legacy_reports/legacy_report.h"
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

// The rows of every section whose id is exactly `id`, section by section in document order.
inline std::vector<LegacyFinding> sectionRows(const LegacyReport& report, std::string_view id) {
  std::vector<LegacyFinding> rows;
  for (const auto& section : report.sections()) {
    if (section.id == id)
      rows.insert(rows.end(), section.rows.begin(), section.rows.end());
  }
  return rows;
}

// A row's numeric field made whole (cut toward zero); none when absent or not a number.
inline std::optional<std::int64_t> wholeNumberField(const LegacyFinding& row, const char* key) {
  if (!row.raw.is_object())
    return std::nullopt;
  const auto it = row.raw.find(key);
  if (it == row.raw.end() || !it->is_number())
    return std::nullopt;
  if (it->is_number_integer())
    return it->get<std::int64_t>();
  // Held inside the whole-number range so a huge value cannot overflow.
  return static_cast<std::int64_t>(std::clamp(it->get<double>(), -9.0e18, 9.0e18));
}

}  // namespace ov
