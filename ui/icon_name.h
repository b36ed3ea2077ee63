#pragma once

#include <string>
#include <string_view>

#include "ui/palette.h"

namespace ov::ui {

enum class IconStyle { filled, outlined };

// A Material icon name as the screens write it: "lock_outline" is a glyph of the filled font,
// "science_outlined" the outlined drawing of "science".
struct IconRef {
  std::string glyph;
  IconStyle style = IconStyle::filled;
  bool operator==(const IconRef&) const = default;
};

IconRef parseIconName(std::string_view name);

// Asset path of an outlined icon's drawing.
std::string outlinedIconAsset(const IconRef& ref);

// The drawing with every shape filled in the colour (the source drawings are black).
std::string tintSvg(std::string_view svg, Rgba color);

}  // namespace ov::ui
