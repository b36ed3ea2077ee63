#include "ui/wrap_layout.h"

#include <algorithm>

namespace ov::ui {

WrapResult layoutWrap(const std::vector<WrapItem>& items, int maxWidth, int spacing, int runSpacing,
                      WrapAlignment alignment, WrapCrossAlignment cross) {
  WrapResult result;
  result.rects.resize(items.size());
  maxWidth = std::max(maxWidth, 0);
  std::size_t runStart = 0;
  int y = 0;
  while (runStart < items.size()) {
    // Collect one run.
    std::size_t runEnd = runStart;
    int runWidth = 0;
    int runHeight = 0;
    while (runEnd < items.size()) {
      const int width = std::min(items[runEnd].width, maxWidth);
      const int needed = runEnd == runStart ? width : runWidth + spacing + width;
      if (runEnd > runStart && needed > maxWidth)
        break;
      runWidth = needed;
      runHeight = std::max(runHeight, items[runEnd].height);
      ++runEnd;
    }
    int x = 0;
    if (alignment == WrapAlignment::center)
      x = (maxWidth - runWidth) / 2;
    if (alignment == WrapAlignment::end)
      x = maxWidth - runWidth;
    for (std::size_t i = runStart; i < runEnd; ++i) {
      const int width = std::min(items[i].width, maxWidth);
      const int offset =
          cross == WrapCrossAlignment::center ? (runHeight - items[i].height) / 2 : 0;
      result.rects[i] = {x, y + offset, width, items[i].height};
      x += width + spacing;
    }
    y += runHeight;
    ++result.runs;
    runStart = runEnd;
    if (runStart < items.size())
      y += runSpacing;
  }
  result.height = y;
  return result;
}

}  // namespace ov::ui
