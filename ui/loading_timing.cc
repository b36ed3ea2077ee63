#include "ui/loading_timing.h"

#include <algorithm>
#include <cmath>

namespace ov::ui {

namespace {

double bezierPoint(double p1, double p2, double t) {
  const double u = 1.0 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t) {
  const double u = 1.0 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1.0 - p2);
}

}  // namespace

double cubicBezier(double x1, double y1, double x2, double y2, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (t == 0.0 || t == 1.0)
    return t;
  // Find the curve parameter whose x is t: Newton steps, then bisection if they stall.
  double s = t;
  for (int i = 0; i < 8; ++i) {
    const double error = bezierPoint(x1, x2, s) - t;
    if (std::fabs(error) < 1e-7)
      return bezierPoint(y1, y2, s);
    const double slope = bezierSlope(x1, x2, s);
    if (std::fabs(slope) < 1e-6)
      break;
    s = std::clamp(s - error / slope, 0.0, 1.0);
  }
  double low = 0.0;
  double high = 1.0;
  s = t;
  for (int i = 0; i < 60; ++i) {
    const double x = bezierPoint(x1, x2, s);
    if (std::fabs(x - t) < 1e-9)
      break;
    (x < t ? low : high) = s;
    s = (low + high) / 2;
  }
  return bezierPoint(y1, y2, s);
}

double easeInOut(double t) {
  return cubicBezier(0.42, 0.0, 0.58, 1.0, t);
}

double loadingOpacity(double elapsedMs) {
  return std::clamp(elapsedMs / loading::kFadeMs, 0.0, 1.0);
}

double loadingScale(double elapsedMs) {
  const double period = 2 * loading::kPulseHalfMs;
  double phase = std::fmod(std::max(elapsedMs, 0.0), period);
  // Forward half 0 → 1, backward half 1 → 0; the curve applies in both directions.
  const double t = phase <= loading::kPulseHalfMs ? phase / loading::kPulseHalfMs
                                                  : (period - phase) / loading::kPulseHalfMs;
  return loading::kMinScale + (loading::kMaxScale - loading::kMinScale) * easeInOut(t);
}

double loadingSide(double windowWidth) {
  return std::max(windowWidth, 0.0) * loading::kSideFraction;
}

}  // namespace ov::ui

namespace ov::ui {

std::size_t animationFrameAt(const std::vector<int>& frameDelaysMs, double elapsedMs) {
  long total = 0;
  for (int delay : frameDelaysMs)
    total += std::max(delay, 1);
  if (frameDelaysMs.empty() || total <= 0)
    return 0;
  long t = static_cast<long>(std::max(elapsedMs, 0.0)) % total;
  for (std::size_t i = 0; i < frameDelaysMs.size(); ++i) {
    t -= std::max(frameDelaysMs[i], 1);
    if (t < 0)
      return i;
  }
  return frameDelaysMs.size() - 1;
}

}  // namespace ov::ui
