#pragma once

#include <vector>

namespace ov::ui {

// Where runs sit across the width, and where items sit within the height of their run.
enum class WrapAlignment { start, center, end };
enum class WrapCrossAlignment { start, center };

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
// wider than maxWidth gets a run of its own and is narrowed to maxWidth. A run is as tall as its
// tallest item.
WrapResult layoutWrap(const std::vector<WrapItem>& items, int maxWidth, int spacing, int runSpacing,
                      WrapAlignment alignment,
                      WrapCrossAlignment cross = WrapCrossAlignment::start);

}  // namespace ov::ui
