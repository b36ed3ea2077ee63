#include "ui/loading_timing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ov::ui {
namespace {

// The curve's y at x = t, found by sampling the Bézier densely (independent of the solver).
double sampledEaseInOut(double t) {
  double bestX = -1, bestY = 0;
  for (int i = 0; i <= 200000; ++i) {
    const double s = i / 200000.0, u = 1 - s;
    const double x = 3 * u * u * s * 0.42 + 3 * u * s * s * 0.58 + s * s * s;
    if (std::fabs(x - t) < std::fabs(bestX - t)) {
      bestX = x;
      bestY = 3 * u * s * s + s * s * s;
    }
  }
  return bestY;
}

TEST(EaseInOut, MatchesTheCurve) {
  for (double t : {0.0, 0.1, 0.25, 0.5, 0.6, 0.9, 1.0}) {
    EXPECT_NEAR(easeInOut(t), sampledEaseInOut(t), 1e-4) << t;
  }
  EXPECT_NEAR(easeInOut(0.25), 0.1291, 1e-3);
  EXPECT_DOUBLE_EQ(easeInOut(-1), 0.0);
  EXPECT_DOUBLE_EQ(easeInOut(2), 1.0);
}

TEST(LoadingPulse, ScalesBetweenBoundsOneSecondEachWay) {
  struct Case {
    double ms, scale;
  } cases[] = {{0, 0.8}, {500, 1.0}, {1000, 1.2}, {1500, 1.0}, {2000, 0.8}, {3000, 1.2}};
  for (const auto& c : cases)
    EXPECT_NEAR(loadingScale(c.ms), c.scale, 1e-9) << c.ms;
  // Eased, not linear: a quarter of the way in it has moved less than a quarter of the range.
  EXPECT_NEAR(loadingScale(250), 0.8 + 0.4 * easeInOut(0.25), 1e-9);
  EXPECT_LT(loadingScale(250), 0.9);
  // The way back mirrors the way out.
  EXPECT_NEAR(loadingScale(1750), loadingScale(250), 1e-9);
}

TEST(LoadingFade, LinearOverHalfASecond) {
  EXPECT_DOUBLE_EQ(loadingOpacity(0), 0.0);
  EXPECT_DOUBLE_EQ(loadingOpacity(250), 0.5);
  EXPECT_DOUBLE_EQ(loadingOpacity(500), 1.0);
  EXPECT_DOUBLE_EQ(loadingOpacity(5000), 1.0);
}

TEST(LoadingSide, TwentyPercentOfTheWindow) {
  EXPECT_DOUBLE_EQ(loadingSide(1280), 256.0);
  EXPECT_DOUBLE_EQ(loadingSide(300), 60.0);
}

TEST(AnimationFrame, FollowsFrameDelaysAndLoops) {
  const std::vector<int> delays{100, 50, 100};
  struct Case {
    double ms;
    std::size_t frame;
  } cases[] = {{0, 0}, {99, 0}, {100, 1}, {149, 1}, {150, 2}, {249, 2}, {250, 0}, {360, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(animationFrameAt(delays, c.ms), c.frame) << c.ms;
  EXPECT_EQ(animationFrameAt({}, 500), 0u);
}

}  // namespace
}  // namespace ov::ui
