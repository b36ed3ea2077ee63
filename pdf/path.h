#pragma once

#include <vector>

#include "pdf/geometry.h"

namespace ov::pdf {

// A vector outline in local coordinates (y down).
class Path {
 public:
  enum class Op { move, line, curve, close };
  struct Command {
    Op op;
    Point p[3];
  };

  Path& moveTo(Point p);
  Path& lineTo(Point p);
  Path& curveTo(Point c1, Point c2, Point end);
  Path& close();

  static Path rect(const Rect& r);
  // Corner radii clamped to half the shorter side.
  static Path roundedRect(const Rect& r, double radius);
  static Path circle(Point centre, double radius);
  static Path line(Point from, Point to);
  // Triangular head with its tip at `tip`, pointing away from `from`.
  static Path arrowHead(Point from, Point tip, double length, double halfWidth);

  const std::vector<Command>& commands() const { return commands_; }
  Rect bounds() const;

 private:
  std::vector<Command> commands_;
};

enum class LineCap { butt, round, square };

struct Stroke {
  double width = 1;
  LineCap cap = LineCap::butt;
};

}  // namespace ov::pdf
