#pragma once

#include <cstdint>
#include <vector>

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {

struct BarPart {
  double x = 0;
  double width = 0;
  std::uint32_t color = 0;
};

// The coloured parts of a proportion bar of width W at progress p (0..1): visible segments share
// W * p less 2 units between neighbours, in list order. Empty when nothing is to be drawn.
std::vector<BarPart> segmentedBarParts(const std::vector<BarSegment>& segments, double width,
                                       double progress);

// Growth of a newly placed bar: ease-out cubic over 700 ms.
double segmentedBarProgress(double elapsedMs);

}  // namespace ov
