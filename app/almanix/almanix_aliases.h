#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/almanix/supplement.h"

namespace ov {

inline constexpr const char* kSupplementAliasesAsset = "assets/data/supplement-aliases.json";

// The alias file of the reference: other names of supplements, a gene map nothing reads, and
// the goals that group supplements by kind.
struct AlmanixAliases {
  // Lower-cased alias to its target as written, in file order (a repeated alias keeps its first
  // place and its last target).
  std::vector<std::pair<std::string, std::string>> aliases;
  std::map<std::string, std::vector<std::string>> geneSupplements;
  std::vector<SupplementGoal> goals;  // file order

  // Throws json::TypeError when any part is malformed; nothing of a malformed file is kept.
  static AlmanixAliases fromJson(const nlohmann::ordered_json& json);
};

}  // namespace ov
