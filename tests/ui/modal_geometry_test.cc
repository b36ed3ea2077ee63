#include "ui/modal_geometry.h"

#include <gtest/gtest.h>

namespace ov::ui {
namespace {

TEST(DialogGeometry, WidthLimitedByMaximumAndInsets) {
  EXPECT_EQ(dialogWidth(1280, 640), 640);
  EXPECT_EQ(dialogWidth(700, 760), 652);  // 24 from each edge
  EXPECT_EQ(dialogWidth(30, 640), 0);
}

TEST(DialogGeometry, CentredAndAtMostNinetyPercentTall) {
  EXPECT_EQ(dialogRect(1280, 720, 640, 300), (ModalRect{320, 210, 640, 300}));
  EXPECT_EQ(dialogRect(1280, 720, 640, 5000), (ModalRect{320, 36, 640, 648}));
  // Short windows: the insets win over the 90 %.
  EXPECT_EQ(dialogRect(800, 200, 600, 5000).height, 152);
}

TEST(SheetGeometry, FractionOfTheHeightOnTheBottomEdge) {
  EXPECT_EQ(sheetRect(400, 800, 0.75), (ModalRect{0, 200, 400, 600}));
  EXPECT_EQ(sheetRect(400, 800, 0.0), (ModalRect{0, 800, 400, 0}));
  EXPECT_EQ(sheetRect(400, 800, 1.5), (ModalRect{0, 0, 400, 800}));
  EXPECT_TRUE(sheetRect(400, 800, 0.5).contains(10, 500));
  EXPECT_FALSE(sheetRect(400, 800, 0.5).contains(10, 399));
  EXPECT_EQ(sheetRect(1000, 800, 0.75, 760), (ModalRect{120, 200, 760, 600}));
  EXPECT_EQ(sheetRect(500, 800, 0.75, 760), (ModalRect{0, 200, 500, 600}));
}

}  // namespace
}  // namespace ov::ui
