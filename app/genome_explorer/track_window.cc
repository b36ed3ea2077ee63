/*
 * Keeps a view of a chromosome within its bounds while it is moved, zoomed or pinched. Changes of
 * the view end in setView, which limits the span before the start.
 */
#include "app/genome_explorer/track_window.h"

#include <algorithm>

namespace ov {

TrackWindow::TrackWindow(double length) : length_(std::max(length, 1.0)), end_(length_) {}

double TrackWindow::limitSpan(double span) const {
  // A chromosome shorter than the narrowest view is shown whole.
  return std::clamp(span, std::min(kMinSpan, length_), length_);
}

void TrackWindow::setView(double start, double span) {
  const double d = limitSpan(span);
  start_ = std::clamp(start, 0.0, length_ - d);
  end_ = start_ + d;
}

void TrackWindow::zoomBy(double factor, double focalFraction) {
  const double old = span();
  const double next = limitSpan(old * factor);
  // The focal base pair keeps its place: from 0 to 100 kb, factor 0.5 at fraction 0.25 gives 12.5
  // to 62.5 kb.
  setView(start_ + focalFraction * old - focalFraction * next, next);
}

double TrackWindow::fraction(double x, double width) {
  if (width <= 2 * kMargin)
    return 0.5;
  return std::clamp((x - kMargin) / (width - 2 * kMargin), 0.0, 1.0);
}

void TrackWindow::beginGesture(double focalX, double width) {
  gestureSpan_ = span();
  gestureAnchor_ = start_ + gestureSpan_ * fraction(focalX, width);
}

// `scale` counts from beginGesture, which must come first, so steps do not accumulate.
void TrackWindow::updateGesture(double focalX, double width, double scale) {
  if (!(scale > 0))
    scale = 1;
  const double next = limitSpan(gestureSpan_ / scale);
  setView(gestureAnchor_ - fraction(focalX, width) * next, next);
}

}  // namespace ov
