#include "pdf/side_by_side.h"

#include <algorithm>
#include <cmath>

namespace ov::pdf {

SideBySideItem sideBySideItem(const Block& block, double top, bool forced) {
  SideBySideItem item{top, top + block.contentBottom(),
                      forced ? block.forcedBreaks() : block.breaks()};
  for (double& c : item.cuts)
    c += top;
  return item;
}

std::vector<double> sideBySideCuts(const std::vector<SideBySideItem>& items, double from,
                                   double to) {
  constexpr double kTolerance = 1e-6;
  std::vector<double> candidates;
  for (const auto& item : items) {
    candidates.insert(candidates.end(), item.cuts.begin(), item.cuts.end());
    candidates.push_back(item.contentBottom);
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<double> cuts;
  for (double c : candidates) {
    if (c <= from + kTolerance || c >= to - kTolerance ||
        (!cuts.empty() && c - cuts.back() <= kTolerance))
      continue;
    const bool clean = std::all_of(items.begin(), items.end(), [c](const SideBySideItem& item) {
      return c <= item.top + kTolerance || c >= item.contentBottom - kTolerance ||
             std::binary_search(item.cuts.begin(), item.cuts.end(), c,
                                [](double a, double b) { return a < b - kTolerance; });
    });
    if (clean)
      cuts.push_back(c);
  }
  return cuts;
}

}  // namespace ov::pdf
