#pragma once

#include <cstdint>
#include <string>

namespace ov::pdf {

// Opaque RGB on a 0..1 scale, with optional alpha.
struct Color {
  double r = 0;
  double g = 0;
  double b = 0;
  double a = 1;

  // 0xRRGGBB.
  static constexpr Color hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }

  // This colour over white at `share` (0: white, 1: the colour itself); opaque.
  Color overWhite(double share) const;
  // "#RRGGBB", for diagnostics and recorded output.
  std::string toHex() const;
  bool operator==(const Color&) const = default;
};

}  // namespace ov::pdf
