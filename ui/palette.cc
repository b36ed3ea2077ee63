#include "ui/palette.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace ov::ui {

Rgba Rgba::fromHex(std::string_view hex) {
  if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) {
    throw std::invalid_argument("Not a colour: " + std::string(hex));
  }
  crypto::Bytes bytes;
  try {
    bytes = crypto::hexDecode(hex.substr(1));
  } catch (const crypto::CryptoError&) {
    throw std::invalid_argument("Not a colour: " + std::string(hex));
  }
  std::uint32_t value = hex.size() == 7 ? 0xFFu : 0u;
  for (std::uint8_t byte : bytes)
    value = value << 8 | byte;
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
