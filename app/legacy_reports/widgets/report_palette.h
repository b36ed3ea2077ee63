#pragma once

#include <cstdint>
#include <string>

namespace ov {

// Colours of the visual reports, as 0xAARRGGBB.
namespace report_colors {
inline constexpr std::uint32_t green = 0xFF1F8A70;
inline constexpr std::uint32_t amber = 0xFFD9A21B;
inline constexpr std::uint32_t red = 0xFFD2553F;
inline constexpr std::uint32_t grey = 0xFFCFD8DC;
inline constexpr std::uint32_t teal = 0xFF008080;
inline constexpr std::uint32_t ink = 0xFF263238;
inline constexpr std::uint32_t slate = 0xFF607D8B;
inline constexpr std::uint32_t border = 0xFFE1E5E8;
inline constexpr std::uint32_t tint = 0xFFF7FAFA;
inline constexpr std::uint32_t highlight = 0xFFFFE58F;
}  // namespace report_colors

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
