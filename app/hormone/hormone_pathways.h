#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/json/json.h"

namespace ov {

// The twelve hormone pathways, key and title; their order ranks pathways in every hormone view
// and in the PDF.
extern const std::array<std::pair<std::string_view, std::string_view>, 12> kHormonePathwayTitles;

// The title of a pathway key; another key with its "_" as blanks and its first letter in upper
// case; "Other" when nothing is left.
std::string hormonePathwayTitle(std::string_view key);
// The key's place in kHormonePathwayTitles; none for another key.
std::optional<std::size_t> hormonePathwayRank(std::string_view key);

// A copy of the analysis's "wgs" object; none without an analysis or when it is no object.
std::optional<json::Json> hormoneWgsBlock(const json::Json* analysis);
// "typical", "shorter than most", ...; empty for a category it does not know (case counts).
std::string hormoneRepeatCategoryLabel(std::string_view category);

}  // namespace ov
