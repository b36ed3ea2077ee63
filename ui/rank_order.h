#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ov::ui {

// Sorting a table column again and again by the same keys: the keys are compared once, into
// ranks, and every later sort of that column is a counting sort of small integers.

// Each row's place among the distinct keys (0 for the smallest; equal keys share a rank). Every
// key must be set.
std::vector<int> denseRanks(const std::vector<std::optional<std::string>>& keys);

// The rows of `given` (indexes into `ranks`) ordered by rank, ascending or descending; rows of
// equal rank keep their order in `given`.
std::vector<int> orderByRank(const std::vector<int>& ranks, const std::vector<int>& given,
                             bool ascending);

}  // namespace ov::ui
