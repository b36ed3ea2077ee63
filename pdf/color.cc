#include "pdf/color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ov::pdf {

Color Color::overWhite(double share) const {
  const double t = std::clamp(share, 0.0, 1.0);
  return {1 - (1 - r) * t, 1 - (1 - g) * t, 1 - (1 - b) * t, 1};
}

std::string Color::toHex() const {
  auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", byte(r), byte(g), byte(b));
  return text;
}

}  // namespace ov::pdf
