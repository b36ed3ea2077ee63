#include "ui/rank_order.h"

#include <algorithm>
#include <numeric>

namespace ov::ui {

std::vector<int> denseRanks(const std::vector<std::optional<std::string>>& keys) {
  std::vector<int> rows(keys.size());
  std::iota(rows.begin(), rows.end(), 0);
  std::sort(rows.begin(), rows.end(), [&](int a, int b) { return *keys[a] < *keys[b]; });
  std::vector<int> ranks(keys.size());
  int rank = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0 && *keys[rows[i - 1]] != *keys[rows[i]])
      ++rank;
    ranks[rows[i]] = rank;
  }
  return ranks;
}

std::vector<int> orderByRank(const std::vector<int>& ranks, const std::vector<int>& given,
                             bool ascending) {
  const int distinct = ranks.empty() ? 0 : *std::max_element(ranks.begin(), ranks.end()) + 1;
  auto bucketOf = [&](int row) { return ascending ? ranks[row] : distinct - 1 - ranks[row]; };
  // Where each bucket starts in the result, then filled in the order given.
  std::vector<int> start(static_cast<std::size_t>(distinct) + 1, 0);
  for (const int row : given)
    ++start[bucketOf(row) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<int> order(given.size());
  for (const int row : given)
    order[start[bucketOf(row)]++] = row;
  return order;
}

}  // namespace ov::ui
