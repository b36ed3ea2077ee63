#pragma once

namespace ov {

// The part of a chromosome a track shows, in base pairs: never narrower than 20 kb (or the whole
// chromosome when it is shorter) and never outside the chromosome.
class TrackWindow {
 public:
  static constexpr double kMinSpan = 20000;
  // Left and right margin of the track, in pixels.
  static constexpr double kMargin = 16;

  explicit TrackWindow(double length);

  double start() const { return start_; }
  double end() const { return end_; }
  double span() const { return end_ - start_; }
  double length() const { return length_; }

  void setView(double start, double span);
  void zoomTo(double centre, double span) { setView(centre - span / 2, span); }
  // Scales the span by `factor`, keeping the base pair under `focalFraction` in place.
  void zoomBy(double factor, double focalFraction = 0.5);
  double limitSpan(double span) const;

  // The share of the track's width left of x (0 to 1); the middle for a track too narrow to have
  // a drawing area.
  static double fraction(double x, double width);

  // A pinch or drag: where it began, and each step of it.
  void beginGesture(double focalX, double width);
  void updateGesture(double focalX, double width, double scale);

 private:
  double length_;
  double start_ = 0;
  double end_;
  double gestureSpan_ = 0;
  double gestureAnchor_ = 0;
};

}  // namespace ov
