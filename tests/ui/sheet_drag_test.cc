#include "ui/sheet_drag.h"

#include <gtest/gtest.h>

namespace ov::ui {
namespace {

const SheetExtent kExtent{0.25, 0.5, 0.75};

TEST(SheetExtent, NormalizedKeepsOrderAndRange) {
  const SheetExtent e = SheetExtent{0.6, 0.2, 1.4}.normalized();
  EXPECT_DOUBLE_EQ(e.min, 0.6);
  EXPECT_DOUBLE_EQ(e.initial, 0.6);
  EXPECT_DOUBLE_EQ(e.max, 1.0);
  const SheetExtent f = SheetExtent{0.5, 0.9, 0.3}.normalized();
  EXPECT_DOUBLE_EQ(f.max, 0.5);
  EXPECT_DOUBLE_EQ(f.initial, 0.5);
}

TEST(SheetDrag, StaysWithinLimits) {
  struct Case {
    double dy;
    bool dismissible;
    double fraction;
  } cases[] = {
      {-200, false, 0.75},                        // up by 200 of 800 would be 0.75 exactly
      {-1000, false, 0.75},                       // never above max
      {100, false, 0.375},  {1000, false, 0.25},  // not below min when it cannot be dismissed
      {1000, true, 0.0},    {300, true, 0.125},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(sheetFractionDuringDrag(kExtent, 0.5, c.dy, 800, c.dismissible), c.fraction)
        << c.dy << " " << c.dismissible;
  }
}

TEST(SheetRelease, DismissesOnlyWhenDraggedFarOrFlung) {
  struct Case {
    double fraction, velocity;
    bool dismissible, dismiss;
    double settle;
  } cases[] = {
      {0.10, 0, true, true, 0.10},     // below half the minimum
      {0.20, 0, true, false, 0.25},    // short of it: back to min
      {0.20, 900, true, true, 0.20},   // flung down from below min
      {0.50, 900, true, false, 0.50},  // flung from mid height: stays
      {0.10, 900, false, false, 0.25}, {0.90, 0, false, false, 0.75},
  };
  for (const auto& c : cases) {
    const SheetRelease r = sheetRelease(kExtent, c.fraction, c.velocity, c.dismissible);
    EXPECT_EQ(r.dismiss, c.dismiss) << c.fraction << " " << c.velocity;
    if (!r.dismiss) {
      EXPECT_DOUBLE_EQ(r.fraction, c.settle);
    }
  }
}

}  // namespace
}  // namespace ov::ui
