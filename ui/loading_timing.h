#pragma once

#include <cstddef>
#include <vector>

namespace ov::ui {

// The loading picture: a square 20 % of the window wide, fading in and pulsing.
namespace loading {
inline constexpr double kSideFraction = 0.2;
inline constexpr double kCornerRadius = 20.0;
inline constexpr double kFadeMs = 500.0;
inline constexpr double kPulseHalfMs = 1000.0;  // one way; the pulse reverses
inline constexpr double kMinScale = 0.8;
inline constexpr double kMaxScale = 1.2;
}  // namespace loading

// The standard ease-in-out curve, cubic Bézier (0.42, 0) (0.58, 1), for t in [0, 1].
double easeInOut(double t);

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), evaluated at progress t.
double cubicBezier(double x1, double y1, double x2, double y2, double t);

// Opacity at the given time since the picture appeared: 0 → 1 linearly over 500 ms.
double loadingOpacity(double elapsedMs);

// Scale at the given time: 0.8 → 1.2 in 1 s, back in 1 s, both on the ease-in-out curve.
double loadingScale(double elapsedMs);

// Side of the square for a window width.
double loadingSide(double windowWidth);

}  // namespace ov::ui

namespace ov::ui {

// Index of the frame of a looping animation shown at a time, given each frame's display time.
std::size_t animationFrameAt(const std::vector<int>& frameDelaysMs, double elapsedMs);

}  // namespace ov::ui
