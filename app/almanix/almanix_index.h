#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/almanix/supplement.h"

namespace ov {

inline constexpr const char* kAlmanixIndexAsset = "assets/data/pure-supplement-almanix-list.json";

// One letter of the reference index with its entries.
struct AlmanixSection {
  std::string letter;
  std::vector<Supplement> entries;
};

// The index list: every element an object with text "name" and "link" (json::TypeError
// otherwise), sorted by the lower-cased name, code unit by code unit.
std::vector<Supplement> almanixIndexEntries(const nlohmann::ordered_json& json);

// Entries under the upper-cased first character of their trimmed name; names of white space
// only are left out. Digit sections first, then the others by character code.
std::vector<AlmanixSection> almanixSections(const std::vector<Supplement>& sortedEntries);

}  // namespace ov
