#include "ui/loading_indicator.h"

#include <gtest/gtest.h>

#include "tests/support/ui_harness.h"
#include "ui/loading_painter.h"
#include "ui/loading_timing.h"
#include "ui/png_export.h"

namespace ov::ui {
namespace {

TEST(LoadingIndicator, ThePictureIsAnAnimation) {
  test::UiHarness ui;
  const LoadingFrames& frames = LoadingFrames::shared();
  ASSERT_GT(frames.frames.size(), 4u);
  EXPECT_EQ(frames.frames.size(), frames.delaysMs.size());
  EXPECT_EQ(frames.frames[0]->get_width(), frames.frames[0]->get_height());
  EXPECT_TRUE(LoadingFrames::read("/nonexistent.gif").frames.empty());
}

TEST(LoadingIndicator, SquareOfAFifthOfTheWindowInTheMiddle) {
  test::UiHarness ui(1000, 600);
  LoadingIndicator indicator;
  ui.show(indicator);
  // Past the fade, at the top of the pulse (1 s): side 200 × 1.2 = 240 around the centre.
  ui.pumpUntil([&] { return indicator.elapsedMs() >= 1000; });
  const double elapsed = indicator.elapsedMs();
  auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1000, 600);
  auto cr = Cairo::Context::create(surface);
  gtk_widget_draw(GTK_WIDGET(indicator.gobj()), cr->cobj());
  surface->flush();
  auto alpha = [&](int x, int y) {
    return surface->get_data()[y * surface->get_stride() + x * 4 + 3];
  };
  const double half = 100 * loadingScale(elapsed);
  EXPECT_GT(alpha(500, 300), 200);
  EXPECT_GT(alpha(500 + static_cast<int>(half) - 8, 300), 0);
  EXPECT_EQ(alpha(500 + static_cast<int>(half) + 4, 300), 0);
  // The corners are cut round.
  EXPECT_EQ(alpha(500 - static_cast<int>(half) + 1, 300 - static_cast<int>(half) + 1), 0);
}

}  // namespace
}  // namespace ov::ui
