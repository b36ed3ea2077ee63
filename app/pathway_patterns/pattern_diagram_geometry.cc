/*
 * Works out the sizes, positions and colours of the on-screen diagram, and the texts that name its
 * areas. The hit test uses the same centres and box widths as the painting, so both have to be
 * given the same canvas size.
 */
#include "app/pathway_patterns/pattern_diagram_geometry.h"

#include <algorithm>

namespace ov {
namespace pattern_diagram {

double height(double w, std::string_view area) {
  // A width of 600 gives 396, 300 gives 300, and 800 would give 528 but is held at 440.
  const double f = area == kMetalsArea ? 0.4 : (w >= 500 ? 0.66 : 1.0);
  return std::clamp(w * f, 180.0, 440.0);
}

double boxWidth(std::string_view gene) {
  return static_cast<double>(gene.size()) * 6.6 + 12;
}

DiagramPoint centre(const LayoutNode& node, double w, double h) {
  // The margins keep boxes off the edges: at width 600, x = 0.5 gives 44 + 256 = 300.
  return {44 + node.x * (w - 88), 16 + node.y * (h - 32)};
}

std::optional<std::string> hit(std::string_view area, double w, double h, DiagramPoint point) {
  for (const auto& node : kDiagramLayout(area)) {
    const DiagramPoint c = centre(node, w, h);
    // Reaches 4 pixels past the label box on each side, to make tapping easier.
    const double b = (boxWidth(node.gene) + 8) / 2;
    if (c.x - b <= point.x && point.x < c.x + b && c.y - 16 <= point.y && point.y < c.y + 16)
      return std::string(node.gene);
  }
  return std::nullopt;
}

EdgeLook edgeLook(double pct, bool flagged) {
  if (flagged)
    return {kRed, 1, 4};
  if (pct >= 0.5) {
    // Rescales 0.5 to 1 into 0 to 1: a pct of 0.75 gives opacity 0.675 and width 3.
    const double e = (pct - 0.5) / 0.5;
    return {kAmber, 0.35 + 0.65 * e, 2 + 2 * e};
  }
  if (pct > 0)
    return {kBlueGrey, 0.45, 1.6};
  return {kLightGrey, 1, 1.3};
}

double fillOpacity(double load) {
  // A load of 1 gives 0.24; the cap of 0.5 is reached a little above 3.
  return load > 0 ? std::clamp(0.12 + 0.12 * load, 0.12, 0.5) : 0.0;
}

}  // namespace pattern_diagram

std::string shortAreaLabel(std::string_view area) {
  if (area == kHandoffArea)
    return "Phase I \u2192 II";
  if (area == kGlutathioneArea)
    return "Glutathione";
  return std::string(area);
}

std::string diagramSpokenLabel(std::string_view area) {
  std::string spoken(area);
  // The replacement is as long as the arrow, so the search goes on two characters further.
  for (auto at = spoken.find("->"); at != std::string::npos; at = spoken.find("->", at + 2))
    spoken.replace(at, 2, "to");
  return "Pathway diagram: " + spoken;
}

}  // namespace ov
