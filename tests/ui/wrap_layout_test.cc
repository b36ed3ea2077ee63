#include "ui/wrap_layout.h"

#include <gtest/gtest.h>

namespace ov::ui {
namespace {

TEST(WrapLayout, WrapsWithSpacingAndRunSpacing) {
  const std::vector<WrapItem> items{{100, 20}, {100, 30}, {100, 20}, {50, 10}};
  const WrapResult r =
      layoutWrap(items, 320, 8, 4, WrapAlignment::start, WrapCrossAlignment::center);
  ASSERT_EQ(r.rects.size(), 4u);
  EXPECT_EQ(r.runs, 2);
  EXPECT_EQ(r.rects[0], (WrapRect{0, 5, 100, 20}));  // centred on the run's 30
  EXPECT_EQ(r.rects[1], (WrapRect{108, 0, 100, 30}));
  EXPECT_EQ(r.rects[2], (WrapRect{216, 5, 100, 20}));
  EXPECT_EQ(r.rects[3], (WrapRect{0, 34, 50, 10}));  // next run: 30 + 4 below
  EXPECT_EQ(r.height, 44);
  // By default items sit at the top of their run.
  EXPECT_EQ(layoutWrap(items, 320, 8, 4, WrapAlignment::start).rects[0].y, 0);
}

TEST(WrapLayout, ExactFitStaysOnOneRun) {
  const WrapResult r = layoutWrap({{100, 10}, {100, 10}}, 208, 8, 8, WrapAlignment::start);
  EXPECT_EQ(r.runs, 1);
  EXPECT_EQ(layoutWrap({{100, 10}, {100, 10}}, 207, 8, 8, WrapAlignment::start).runs, 2);
}

TEST(WrapLayout, CentresAndEndAlignsRuns) {
  const std::vector<WrapItem> items{{100, 10}, {100, 10}, {100, 10}};
  const WrapResult centred = layoutWrap(items, 250, 10, 0, WrapAlignment::center);
  EXPECT_EQ(centred.rects[0].x, 20);  // run of 210 in 250
  EXPECT_EQ(centred.rects[2].x, 75);  // lone item in the second run
  const WrapResult end = layoutWrap(items, 250, 10, 0, WrapAlignment::end);
  EXPECT_EQ(end.rects[1].x, 150);
}

TEST(WrapLayout, WideItemGetsARunOfItsOwnAndIsNarrowed) {
  const WrapResult r = layoutWrap({{50, 10}, {500, 10}, {50, 10}}, 200, 8, 0, WrapAlignment::start);
  EXPECT_EQ(r.runs, 3);
  EXPECT_EQ(r.rects[1], (WrapRect{0, 10, 200, 10}));
  EXPECT_EQ(layoutWrap({}, 200, 8, 8, WrapAlignment::start).height, 0);
}

}  // namespace
}  // namespace ov::ui
