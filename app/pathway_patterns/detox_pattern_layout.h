#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/pathway_patterns/detox_pattern_logic.h"
#include "app/pathway_patterns/pattern_reference.h"

namespace ov {

// Drawing rules shared by the pattern diagram on screen and the one in the PDF.

struct LayoutNode {
  std::string_view gene;
  double x = 0;  // unit coordinates, from the left
  double y = 0;  // from the top
};

// The gene nodes of an area in drawing order; empty for any other name.
const std::vector<LayoutNode>& kDiagramLayout(std::string_view area);

// The four areas, in their order, that the reference may show.
std::vector<std::string> shownAreaList(const PatternReference& reference);
// The area a diagram opens on: the result's area, else the shown area with the highest link
// percentile (the earlier on ties), else "Folate & methionine" when none is shown.
std::string defaultDiagramArea(const PatternReference& reference, const PatternResult& result);

// One reference link as a diagram draws it.
struct DiagramEdge {
  const RefEdge* edge = nullptr;
  double pct = 0;
  bool flagged = false;  // part of the pattern: an area link, or a cycle link of the area loops
};

// The area's reference links with both ends placed, least loaded first so the most loaded are
// drawn on top.
std::vector<DiagramEdge> diagramEdges(const PatternReference& reference,
                                      const PatternResult& result, std::string_view area);

struct DiagramPoint {
  double x = 0;
  double y = 0;
};

// The sizes of one diagram's arrows.
struct ArrowSizes {
  double boxGap = 0;         // the line stops this far outside a box's side
  double halfHeightGap = 0;  // half a box's height plus the gap above or below it
  double headExtra = 0;      // the head reaches back (line width + headExtra)
};

struct ArrowShape {
  DiagramPoint start;
  DiagramPoint end;
  // Tip, then the two base corners; none when the trimmed line is shorter than 1.
  std::optional<std::vector<DiagramPoint>> head;
};

// The line between two boxes' centres trimmed to stop outside both boxes (never past 45 % of the
// way), and its head.
ArrowShape arrowShape(DiagramPoint from, DiagramPoint to, double fromHalfWidth, double toHalfWidth,
                      double lineWidth, const ArrowSizes& sizes);

}  // namespace ov
