#include "ui/sheet_drag.h"

#include <algorithm>

namespace ov::ui {

SheetExtent SheetExtent::normalized() const {
  SheetExtent e;
  e.min = std::clamp(min, 0.0, 1.0);
  e.max = std::clamp(max, e.min, 1.0);
  e.initial = std::clamp(initial, e.min, e.max);
  return e;
}

double sheetFractionDuringDrag(const SheetExtent& extent, double startFraction, double dy,
                               double availableHeight, bool dismissible) {
  const SheetExtent e = extent.normalized();
  const double moved = availableHeight > 0 ? startFraction - dy / availableHeight : startFraction;
  return std::clamp(moved, dismissible ? 0.0 : e.min, e.max);
}

SheetRelease sheetRelease(const SheetExtent& extent, double fraction, double downwardVelocity,
                          bool dismissible) {
  const SheetExtent e = extent.normalized();
  if (dismissible) {
    const bool draggedFar = fraction < e.min / 2;
    const bool flung = downwardVelocity >= kSheetFlingVelocity && fraction <= e.min;
    if (draggedFar || flung)
      return {true, fraction};
  }
  return {false, std::clamp(fraction, e.min, e.max)};
}

}  // namespace ov::ui
