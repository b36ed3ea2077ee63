/*
 * Places a label with a 200 px minimum inside a width-limiting container and checks the width,
 * position and reported minimum it gets. Each row builds a fresh window, so no size carries over
 * from the row before.
 */
#include "ui/bounded_width.h"

#include <gtest/gtest.h>
#include <gtkmm/label.h>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

TEST(BoundedWidthTest, ShareOfTheWidthCappedCentredAndNeverBelowTheChildsMinimum) {
  struct Case {
    double fraction;
    int maxWidth;
    int window;
    int childWidth;
  };
  const Case cases[] = {
      {0.8, 0, 1000, 800},    // a share
      {1.0, 600, 1000, 600},  // capped
      {0.5, 0, 300, 200},     // the child's minimum wins over the share
      {1.0, 0, 200, 200},     // never wider than offered
  };
  for (const Case& c : cases) {
    test::UiHarness ui(c.window, 200);
    BoundedWidth bounded(c.fraction, c.maxWidth);
    Gtk::Label child;
    child.set_size_request(200, 20);
    bounded.add(child);
    ui.show(bounded);
    ASSERT_TRUE(ui.resize(c.window, 200));
    EXPECT_EQ(child.get_allocated_width(), c.childWidth) << c.fraction << " " << c.window;
    // Whatever width is left over is split evenly: in the 300 px window half would be 150, the
    // minimum makes it 200, and x is (300 - 200) / 2 = 50.
    EXPECT_EQ(child.get_allocation().get_x(), (c.window - c.childWidth) / 2);
    int minimum = 0;
    int natural = 0;
    bounded.get_preferred_width(minimum, natural);
    EXPECT_EQ(minimum, 200);
    bounded.remove();
  }
}

}  // namespace
}  // namespace ov::ui
