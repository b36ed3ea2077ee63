#pragma once

#include <vector>

#include "pdf/block.h"

namespace ov::pdf {

// One of several blocks placed side by side (a row's items, a table row's cells), in the
// coordinates of what holds them.
struct SideBySideItem {
  double top = 0;
  double contentBottom = 0;
  std::vector<double> cuts;  // ascending, already offset by `top`
};

// `block` with its top at `top`, cut by its breaks() or, when `forced`, its forcedBreaks().
SideBySideItem sideBySideItem(const Block& block, double top, bool forced);

// The offsets strictly between `from` and `to` where every item may be cut: each is either cut
// there by one of its own cuts, or has nothing drawn across it. Ascending.
std::vector<double> sideBySideCuts(const std::vector<SideBySideItem>& items, double from,
                                   double to);

}  // namespace ov::pdf
