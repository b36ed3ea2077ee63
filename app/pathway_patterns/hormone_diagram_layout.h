#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/hormone/hormone_step.h"

namespace ov {

// The hormone pathway diagram without drawing: its areas and their node layouts, the steps of an
// area, the area it opens on, its size for a width, and where every box, arrow and label goes.

extern const std::array<std::string_view, 4> kHormoneAreas;

struct HormoneNodePlace {
  std::string_view id;
  double x = 0;  // 0 … 1 from the left
  double y = 0;  // 0 … 1 from the top
};

// The area's node layout, wide or narrow; none for an unknown area or a narrow layout it lacks.
const std::vector<HormoneNodePlace>* hormoneAreaLayout(std::string_view area, bool narrow);
// Height over width of the drawing (narrow or wide column).
double hormoneAreaAspect(std::string_view area, bool narrow);
// The label of a node id (the id itself when it has none); the narrow drawing shortens testo_g.
std::string hormoneNodeLabel(std::string_view id, bool narrowDrawing = false);

// The steps, in analysis order, whose two ends are nodes of the area's wide layout.
std::vector<const HormoneStep*> hormoneStepsIn(const std::vector<HormoneStep>& steps,
                                               std::string_view area);
// The first area with a highlighted step, else the area with the most changed steps (the
// earlier on ties).
std::string hormoneDefaultArea(const std::vector<HormoneStep>& steps);
// Whether any step of the area is highlighted (its chip has the amber dot).
bool hormoneAreaStandsOut(const std::vector<HormoneStep>& steps, std::string_view area);

// The drawing of an area at a width: narrow below 520, its height, its nodes.
struct HormoneDiagramFrame {
  bool narrow = false;
  double width = 0;
  double height = 0;
  std::vector<HormoneNodePlace> positions;  // drawing order, unused optional nodes left out
  std::string spokenLabel;
};
HormoneDiagramFrame hormoneDiagramFrame(std::string_view area, double width,
                                        const std::vector<HormoneStep>& steps);

struct DiagramXY {
  double x = 0;
  double y = 0;
};
struct TextExtent {
  double width = 0;
  double height = 0;
};
// The size of a text laid out at a font size and weight, wrapped at a width.
using MeasureText =
    std::function<TextExtent(const std::string& text, double size, bool bold, double wrapWidth)>;

struct HormoneNodeBox {
  std::string id;
  std::string label;
  bool highlighted = false;
  DiagramXY centre;
  double halfWidth = 0;
  double halfHeight = 0;
  double wrapWidth = 0;

  bool contains(DiagramXY point) const;
};

struct HormoneStepArrow {
  const HormoneStep* step = nullptr;
  DiagramXY from;           // A
  DiagramXY to;             // B
  std::uint32_t color = 0;  // 0xRRGGBB
  double width = 0;
  bool changed = false;
  bool halo = false;
  std::string label;
  bool boldLabel = false;
  double labelWrap = 0;
  DiagramXY labelCentre;
  TextExtent labelSize;
  // The white pill behind the label: top left and size.
  DiagramXY pillOrigin;
  TextExtent pillSize;
  // The arrow's line end and head (tip, then the two base corners).
  DiagramXY lineEnd;
  std::array<DiagramXY, 3> head;
};

struct HormoneDiagramScene {
  std::vector<HormoneNodeBox> nodes;     // drawn last, in this order
  std::vector<HormoneStepArrow> arrows;  // drawn in this order (smallest change first)

  // The node under a point, if any (the last drawn wins).
  const HormoneNodeBox* nodeAt(DiagramXY point) const;
};

// Where everything of the area's steps goes on a frame.
HormoneDiagramScene layoutHormoneDiagram(const HormoneDiagramFrame& frame,
                                         const std::vector<const HormoneStep*>& steps,
                                         const MeasureText& measure);

// The point where the line from the box's centre to `towards` leaves the box grown by 3 (never
// more than 48 % of the way).
DiagramXY hormoneEdgePoint(const HormoneNodeBox& box, DiagramXY towards);

// The colour (0xRRGGBB) and width of a step's arrow.
std::uint32_t hormoneArrowColor(double logActivity);
double hormoneArrowWidth(double logActivity);

}  // namespace ov
