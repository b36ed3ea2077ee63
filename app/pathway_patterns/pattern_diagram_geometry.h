#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/pathway_patterns/detox_pattern_layout.h"

namespace ov {

// Geometry and colours of the on-screen pattern diagram, in logical pixels.
namespace pattern_diagram {

inline constexpr std::uint32_t kRed = 0xD2553F;
inline constexpr std::uint32_t kAmber = 0xD9A21B;
inline constexpr std::uint32_t kBlueGrey = 0x607D8B;
inline constexpr std::uint32_t kLightGrey = 0xE1E5E8;
inline constexpr std::uint32_t kLabel = 0x263238;
inline constexpr ArrowSizes kArrowSizes{3, 14, 6};

// Canvas height for width `w`.
double height(double w, std::string_view area);
// Width of a gene's label box.
double boxWidth(std::string_view gene);
DiagramPoint centre(const LayoutNode& node, double w, double h);
// The gene whose hit box holds the point, the first in layout order.
std::optional<std::string> hit(std::string_view area, double w, double h, DiagramPoint point);

struct EdgeLook {
  std::uint32_t rgb = kLightGrey;
  double opacity = 1;
  double width = 1.3;
};
EdgeLook edgeLook(double pct, bool flagged);
// Red fill opacity of a gene box with load m (0: white).
double fillOpacity(double load);

}  // namespace pattern_diagram

// "Phase I → II", "Glutathione", or the area name: a chip's label.
std::string shortAreaLabel(std::string_view area);
// "Pathway diagram: " and the area with "->" read as "to".
std::string diagramSpokenLabel(std::string_view area);

}  // namespace ov
