/*
 * Checks how two opposing bars are placed around a centre line, first with a table of pulls and
 * expected widths, then at widths too small to hold a bar.
 */
#include "app/legacy_reports/panels/tug_of_war_layout.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(TugOfWarLayout, PullsShareTheLargerPullOfAtLeastOne) {
  struct Case {
    double protective;
    double risk;
    double t;
    double protectiveWidth;
    double riskWidth;
  };
  // Width 202: each side is 100 wide.
  const Case cases[] = {
      {0.5, 0, 1, 50, 0},     // the scale is at least 1
      {1.5, 3, 1, 50, 100},   // the larger pull fills its side
      {1.5, 3, 0.5, 25, 50},  // growing
      {0, 0, 1, 0, 0},       {-1, 2, 1, 0, 100},
  };
  for (const auto& c : cases) {
    const TugOfWarLayout layout = tugOfWarLayout(202, c.protective, c.risk, c.t);
    EXPECT_DOUBLE_EQ(layout.protectiveWidth, c.protectiveWidth) << c.protective << "/" << c.risk;
    EXPECT_DOUBLE_EQ(layout.riskWidth, c.riskWidth) << c.protective << "/" << c.risk;
    // The left bar ends at the centre line, so its left edge moves as it grows: a pull of 1.5
    // against 3 is 50 wide and starts at 50.
    EXPECT_DOUBLE_EQ(layout.protectiveLeft + layout.protectiveWidth, 100);
    EXPECT_DOUBLE_EQ(layout.riskLeft, 102);
    EXPECT_DOUBLE_EQ(layout.centreLeft, 100);
  }
}

TEST(TugOfWarLayout, NarrowBoxesDrawNoNegativeParts) {
  // At 2 the centre line uses up the whole width and (2 - 2) / 2 leaves 0 for a side; below that
  // the same sum would turn negative.
  for (double width : {0.0, 1.0, 2.0}) {
    const TugOfWarLayout layout = tugOfWarLayout(width, 3, 3, 1);
    EXPECT_GE(layout.protectiveWidth, 0);
    EXPECT_GE(layout.riskWidth, 0);
    EXPECT_GE(layout.protectiveLeft, 0);
  }
}

}  // namespace
}  // namespace ov
