#include "ui/icon_name.h"

#include "platform/text/number_format.h"

namespace ov::ui {

namespace {
constexpr std::string_view kOutlinedSuffix = "_outlined";
}

IconRef parseIconName(std::string_view name) {
  if (name.size() > kOutlinedSuffix.size() && name.ends_with(kOutlinedSuffix)) {
    return {std::string(name.substr(0, name.size() - kOutlinedSuffix.size())), IconStyle::outlined};
  }
  return {std::string(name), IconStyle::filled};
}

std::string outlinedIconAsset(const IconRef& ref) {
  return "images/material/outlined/" + ref.glyph + ".svg";
}

std::string tintSvg(std::string_view svg, Rgba color) {
  const auto open = svg.find("<svg");
  if (open == std::string_view::npos)
    return std::string(svg);
  // The opacity in the SVG is read with a point, whatever the locale says.
  const std::string attributes = " fill=\"" + color.withAlpha(1).css() + "\" fill-opacity=\"" +
                                 text::formatDecimal(color.alpha) + "\"";
  std::string out(svg);
  out.insert(open + 4, attributes);
  return out;
}

}  // namespace ov::ui
