#pragma once

#include <string>
#include <vector>

#include "app/almanix/supplement.h"

namespace ov {

inline constexpr const char* kAlmanixRecentSelectionsKey = "almanix_recent_selections";
inline constexpr std::size_t kAlmanixRecentLimit = 10;

// The stored recent picks of the search sheet: a JSON list in text, newest first. Elements that
// are not objects are skipped; a text that cannot be read gives none.
std::vector<Supplement> readRecentSelections(const std::string& stored);
// The list after a pick: the same name removed, the pick in front, at most ten.
std::vector<Supplement> withRecentSelection(std::vector<Supplement> recent, const Supplement& pick);
std::string writeRecentSelections(const std::vector<Supplement>& recent);

}  // namespace ov
