#include "ui/icon_name.h"

#include <cstdio>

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
  char attributes[96];
  std::snprintf(attributes, sizeof attributes, " fill=\"%s\" fill-opacity=\"%.3g\"",
                color.withAlpha(1).css().c_str(), color.alpha);
  std::string out(svg);
  out.insert(open + 4, attributes);
  return out;
}

}  // namespace ov::ui
