#pragma once

#include <cstdint>
#include <string>

#include "ui/palette.h"

namespace ov {

// 0xAARRGGBB of a palette colour.
constexpr std::uint32_t argbOf(ui::Rgba colour) {
  const auto byte = [](double channel) {
    // Channels are never negative, and std::lround is not constexpr.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    return static_cast<std::uint32_t>(channel * 255.0 + 0.5) & 0xFFu;
  };
  return byte(colour.alpha) << 24 | byte(colour.red) << 16 | byte(colour.green) << 8 |
         byte(colour.blue);
}
static_assert(argbOf(ui::Rgba::fromArgb(0x8A10E5FF)) == 0x8A10E5FF);

// Colours of the visual reports and their PDFs, as 0xAARRGGBB, from the program's palette.
namespace report_colors {
inline constexpr std::uint32_t green = argbOf(ui::palette::kStatusGreen);
inline constexpr std::uint32_t amber = argbOf(ui::palette::kStatusAmber);
inline constexpr std::uint32_t red = argbOf(ui::palette::kStatusRed);
inline constexpr std::uint32_t tint = 0xFFF7FAFA;
inline constexpr std::uint32_t grey = argbOf(ui::palette::kPipOutline);
inline constexpr std::uint32_t teal = argbOf(ui::palette::kTeal);
inline constexpr std::uint32_t ink = argbOf(ui::palette::kTextDark);
inline constexpr std::uint32_t slate = argbOf(ui::palette::kTextGrey);
inline constexpr std::uint32_t border = argbOf(ui::palette::kBorder);
inline constexpr std::uint32_t highlight = argbOf(ui::palette::kHighlight);
}  // namespace report_colors

// The colour a status's icon is drawn in: its own, but the light grey of "not in your data", which
// reads only as a fill or an outline, in slate.
constexpr ui::Rgba statusInk(std::uint32_t color) {
  return ui::Rgba::fromArgb(color == report_colors::grey ? report_colors::slate : color);
}

// How one status looks: label, colour and a Material icon name.
struct StatusSpec {
  std::string label;
  std::uint32_t color = report_colors::grey;
  std::string icon;
};

struct BarSegment {
  StatusSpec spec;
  std::int64_t count = 0;
};

}  // namespace ov
