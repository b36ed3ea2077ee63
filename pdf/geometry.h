#pragma once

namespace ov::pdf {

// Points (1/72 inch), y growing downwards from the top-left corner of the page.
struct Point {
  double x = 0;
  double y = 0;
};

struct Size {
  double width = 0;
  double height = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double right() const { return x + width; }
  double bottom() const { return y + height; }
};

struct Edges {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;

  static Edges all(double v) { return {v, v, v, v}; }
  static Edges symmetric(double horizontal, double vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  double horizontal() const { return left + right; }
  double vertical() const { return top + bottom; }
};

}  // namespace ov::pdf
