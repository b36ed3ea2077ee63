#include "app/legacy_reports/widgets/segmented_bar_layout.h"

#include <algorithm>

namespace ov {

std::vector<BarPart> segmentedBarParts(const std::vector<BarSegment>& segments, double width,
                                       double progress) {
  std::int64_t total = 0;
  std::vector<const BarSegment*> visible;
  for (const BarSegment& segment : segments) {
    total += std::max<std::int64_t>(segment.count, 0);
    if (segment.count > 0) {
      visible.push_back(&segment);
    }
  }
  std::vector<BarPart> parts;
  if (total == 0) {
    return parts;
  }
  const double gaps = 2.0 * std::max<double>(static_cast<double>(visible.size()) - 1, 0);
  const double length = width * progress - gaps;
  if (length <= 0) {
    return parts;
  }
  double x = 0;
  for (const BarSegment* segment : visible) {
    double partWidth = static_cast<double>(segment->count) * length / static_cast<double>(total);
    parts.push_back({x, partWidth, segment->spec.color});
    x += partWidth + 2;
  }
  return parts;
}

double segmentedBarProgress(double elapsedMs) {
  double t = std::clamp(elapsedMs / 700.0, 0.0, 1.0);
  double rest = 1 - t;
  return 1 - rest * rest * rest;
}

}  // namespace ov
