#include "ui/palette.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace ov::ui {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

Rgba Rgba::fromHex(std::string_view hex) {
  if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) {
    throw std::invalid_argument("Not a colour: " + std::string(hex));
  }
  std::uint32_t value = 0;
  for (char c : hex.substr(1)) {
    const int digit = hexDigit(c);
    if (digit < 0)
      throw std::invalid_argument("Not a colour: " + std::string(hex));
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  if (hex.size() == 7)
    value |= 0xFF000000u;
  return fromArgb(value);
}

std::string Rgba::css() const {
  auto channel = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
  char buffer[48];
  if (alpha >= 1.0) {
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(red), channel(green),
                  channel(blue));
  } else {
    std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3g)", channel(red), channel(green),
                  channel(blue), alpha);
  }
  return buffer;
}

}  // namespace ov::ui
