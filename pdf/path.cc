#include "pdf/path.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ov::pdf {

namespace {

// Control-point distance of a cubic quarter circle.
constexpr double kKappa = 0.5522847498;

}  // namespace

Path& Path::moveTo(Point p) {
  commands_.push_back({Op::move, {p, {}, {}}});
  return *this;
}

Path& Path::lineTo(Point p) {
  commands_.push_back({Op::line, {p, {}, {}}});
  return *this;
}

Path& Path::curveTo(Point c1, Point c2, Point end) {
  commands_.push_back({Op::curve, {c1, c2, end}});
  return *this;
}

Path& Path::close() {
  commands_.push_back({Op::close, {}});
  return *this;
}

Path Path::rect(const Rect& r) {
  Path p;
  p.moveTo({r.x, r.y}).lineTo({r.right(), r.y}).lineTo({r.right(), r.bottom()});
  p.lineTo({r.x, r.bottom()}).close();
  return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
  const double k = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
  if (k <= 0)
    return rect(r);
  const double c = k * (1 - kKappa);
  Path p;
  p.moveTo({r.x + k, r.y}).lineTo({r.right() - k, r.y});
  p.curveTo({r.right() - c, r.y}, {r.right(), r.y + c}, {r.right(), r.y + k});
  p.lineTo({r.right(), r.bottom() - k});
  p.curveTo({r.right(), r.bottom() - c}, {r.right() - c, r.bottom()}, {r.right() - k, r.bottom()});
  p.lineTo({r.x + k, r.bottom()});
  p.curveTo({r.x + c, r.bottom()}, {r.x, r.bottom() - c}, {r.x, r.bottom() - k});
  p.lineTo({r.x, r.y + k});
  p.curveTo({r.x, r.y + c}, {r.x + c, r.y}, {r.x + k, r.y});
  return p.close();
}

Path Path::circle(Point o, double radius) {
  const double k = radius * kKappa;
  Path p;
  p.moveTo({o.x + radius, o.y});
  p.curveTo({o.x + radius, o.y + k}, {o.x + k, o.y + radius}, {o.x, o.y + radius});
  p.curveTo({o.x - k, o.y + radius}, {o.x - radius, o.y + k}, {o.x - radius, o.y});
  p.curveTo({o.x - radius, o.y - k}, {o.x - k, o.y - radius}, {o.x, o.y - radius});
  p.curveTo({o.x + k, o.y - radius}, {o.x + radius, o.y - k}, {o.x + radius, o.y});
  return p.close();
}

Path Path::line(Point from, Point to) {
  Path p;
  p.moveTo(from).lineTo(to);
  return p;
}

Path Path::arrowHead(Point from, Point tip, double length, double halfWidth) {
  const double dx = tip.x - from.x;
  const double dy = tip.y - from.y;
  const double d = std::hypot(dx, dy);
  Path p;
  if (d <= 0)
    return p;
  const double ux = dx / d;
  const double uy = dy / d;
  const Point base{tip.x - ux * length, tip.y - uy * length};
  p.moveTo(tip);
  p.lineTo({base.x - uy * halfWidth, base.y + ux * halfWidth});
  p.lineTo({base.x + uy * halfWidth, base.y - ux * halfWidth});
  return p.close();
}

Rect Path::bounds() const {
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
  for (const auto& c : commands_) {
    const int n = c.op == Op::curve ? 3 : (c.op == Op::close ? 0 : 1);
    for (int i = 0; i < n; ++i) {
      x0 = std::min(x0, c.p[i].x);
      y0 = std::min(y0, c.p[i].y);
      x1 = std::max(x1, c.p[i].x);
      y1 = std::max(y1, c.p[i].y);
    }
  }
  if (x0 > x1)
    return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ov::pdf
