#pragma once

#include <vector>

namespace ov::ui {

enum class WrapAlignment { start, center, end };

struct WrapItem {
  int width = 0;
  int height = 0;
};

struct WrapRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WrapRect&) const = default;
};

struct WrapResult {
  std::vector<WrapRect> rects;  // one per item, in item order
  int height = 0;               // total height of all runs
  int runs = 0;
};

// Places items left to right, starting a new run when the next item would pass maxWidth. An item
// wider than maxWidth gets a run of its own and is narrowed to maxWidth. Within a run items are
// vertically centred on the run's tallest item.
WrapResult layoutWrap(const std::vector<WrapItem>& items, int maxWidth, int spacing, int runSpacing,
                      WrapAlignment alignment);

}  // namespace ov::ui
