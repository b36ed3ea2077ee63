// The hormone pathway diagram and flow page without a window: areas, sizes, default area, node
// boxes, arrows (offsets, colours, widths, heads), label pills, hits and the route bars.
#include "app/pathway_patterns/hormone_diagram_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/pathway_patterns/hormone_flow_logic.h"

namespace ov {
namespace {

using json::Json;

// Text 6 wide a character, lines of 14, wrapped at the width.
TextExtent fakeMeasure(const std::string& text, double, bool, double wrap) {
  // "Testosterone" has 12 characters and is 72 wide; wrapped at 50 it takes ceil(1.44) = 2 lines,
  // so the result is 50 by 28. Empty text still counts as one line.
  const double width = 6.0 * static_cast<double>(text.size());
  const double lines = std::max(1.0, std::ceil(width / wrap));
  return {std::min(width, wrap), 14 * lines};
}

// The caller must keep the returned vector: hormoneStepsIn() gives pointers to its elements, and
// the arrows of a scene point to them as well.
std::vector<HormoneStep> steps(const char* json) {
  return HormoneStep::parse(Json::parse(json));
}

double distance(DiagramXY a, DiagramXY b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

TEST(HormoneDiagramLayoutTest, DefaultArea) {
  EXPECT_EQ(hormoneDefaultArea({}), "Precursors and DHEA");
  // A step without an activity counts as typical, so it does not pull the choice towards its own
  // area.
  EXPECT_EQ(hormoneDefaultArea(steps(R"([{"from": "e2", "to": "e1"}])")), "Precursors and DHEA");
  // A highlighted step wins over more changed steps elsewhere.
  const auto highlighted = steps(R"([
      {"from": "preg", "to": "prog", "activity": 2}, {"from": "preg", "to": "oh_preg", "activity": 2},
      {"from": "e2", "to": "oh2_e", "highlight": true}])");
  EXPECT_EQ(hormoneDefaultArea(highlighted), "Estrogen clean-up");
  EXPECT_TRUE(hormoneAreaStandsOut(highlighted, "Estrogen clean-up"));
  // Two changed steps do not make this area stand out here, where the highlighted step lies in
  // another one.
  EXPECT_FALSE(hormoneAreaStandsOut(highlighted, "Precursors and DHEA"));
  // Equal numbers of changed steps: the earlier area.
  EXPECT_EQ(hormoneDefaultArea(steps(R"([
      {"from": "cortisol", "to": "cortisone", "activity": 2}, {"from": "doc", "to": "aldo", "activity": 0.5},
      {"from": "e2", "to": "oh2_e", "activity": 2}, {"from": "oh2_e", "to": "meo_e", "activity": 0.5}])")),
            "Estrogen clean-up");
}

TEST(HormoneDiagramLayoutTest, StepsOfAnArea) {
  // The step from prog to e2 belongs to no area of the diagram, so it must be dropped everywhere
  // and not drawn between unrelated nodes.
  const auto all = steps(R"([{"from": "prog", "to": "e2"}, {"from": "prog", "to": "oh_prog"}])");
  for (std::string_view area : kHormoneAreas) {
    for (const HormoneStep* step : hormoneStepsIn(all, area))
      EXPECT_NE(step->to, "e2") << area;
  }
  // prog and oh_prog are in two areas.
  EXPECT_EQ(hormoneStepsIn(all, "Precursors and DHEA").size(), 1u);
  EXPECT_EQ(hormoneStepsIn(all, "Cortisol and aldosterone").size(), 1u);
}

TEST(HormoneDiagramLayoutTest, SizesForWidths) {
  struct Case {
    const char* area;
    double width;
    bool narrow;
    double height;
  };
  // The switch lies between 519 and 520: below 520 the frame is narrow. Heights follow the width
  // by area, for example 300 gives 570 (1.9 times) and 520 gives 312 (0.6 times), while 2000 gives
  // just 720. "Elsewhere" is no known area and still gets a usable size.
  const Case cases[] = {
      {"Testosterone and estrogen", 1000, false, 500}, {"Precursors and DHEA", 2000, false, 720},
      {"Precursors and DHEA", 300, true, 570},         {"Cortisol and aldosterone", 400, true, 480},
      {"Estrogen clean-up", 519, true, 519 * 1.35},    {"Estrogen clean-up", 520, false, 312},
      {"Testosterone and estrogen", 200, true, 240},   {"Elsewhere", 1000, false, 700}};
  for (const Case& c : cases) {
    const HormoneDiagramFrame frame = hormoneDiagramFrame(c.area, c.width, {});
    EXPECT_EQ(frame.narrow, c.narrow) << c.area << " " << c.width;
    EXPECT_DOUBLE_EQ(frame.height, c.height) << c.area << " " << c.width;
  }
  // Cortisol has no narrow layout: at 400 it keeps the wide one.
  const HormoneDiagramFrame cortisol = hormoneDiagramFrame("Cortisol and aldosterone", 400, {});
  ASSERT_EQ(cortisol.positions.size(), 8u);
  // Positions are fractions of the frame, not pixels: 0.2 of a width of 400 is 80.
  EXPECT_DOUBLE_EQ(cortisol.positions[1].x, 0.2);
  EXPECT_EQ(cortisol.spokenLabel, "Hormone pathway diagram: Cortisol and aldosterone");
}

TEST(HormoneDiagramLayoutTest, OptionalNodesAndNarrowLabels) {
  const auto none = hormoneDiagramFrame("Testosterone and estrogen", 400, {});
  EXPECT_EQ(none.positions.size(), 5u);
  // testo_g is an optional node: it appears when a step uses it, which takes the count from 5 to
  // 6.
  const auto withGlucuronide =
      steps(R"([{"from": "testo", "to": "testo_g"}, {"from": "e2", "to": "quinone_gsh"}])");
  const auto narrow = hormoneDiagramFrame("Testosterone and estrogen", 400, withGlucuronide);
  EXPECT_EQ(narrow.positions.size(), 6u);
  const auto scene = layoutHormoneDiagram(
      narrow, hormoneStepsIn(withGlucuronide, "Testosterone and estrogen"), fakeMeasure);
  bool found = false;
  for (const HormoneNodeBox& box : scene.nodes) {
    if (box.id == "testo_g") {
      // The narrow layout uses a shorter label to fit the box; hormoneNodeLabel() below gives the
      // full one.
      EXPECT_EQ(box.label, "T-glucuronide");
      found = true;
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(hormoneNodeLabel("testo_g"), "Testosterone glucuronide");
  // An id without a label is shown as it is, so unknown data still gets readable text.
  EXPECT_EQ(hormoneNodeLabel("unknown_id"), "unknown_id");
  // The step into quinone_gsh belongs to clean-up only when e2 is there: it is, so the node shows.
  EXPECT_EQ(hormoneDiagramFrame("Estrogen clean-up", 800, withGlucuronide).positions.size(), 7u);
  EXPECT_EQ(hormoneDiagramFrame("Estrogen clean-up", 800, {}).positions.size(), 6u);
}

TEST(HormoneDiagramLayoutTest, BoxesStayInsideAndAnswerHits) {
  const auto frame = hormoneDiagramFrame("Precursors and DHEA", 600, {});
  const auto scene = layoutHormoneDiagram(frame, {}, fakeMeasure);
  ASSERT_EQ(scene.nodes.size(), 10u);
  for (const HormoneNodeBox& box : scene.nodes) {
    // Boxes are kept at least 1 away from the sides, even where a node's position alone would push
    // its label over the edge. The 1e-9 allows for rounding.
    EXPECT_GE(box.centre.x - box.halfWidth, 1 - 1e-9) << box.id;
    EXPECT_LE(box.centre.x + box.halfWidth, 600 - 1 + 1e-9) << box.id;
  }
  const HormoneNodeBox& cholesterol = scene.nodes.front();
  EXPECT_EQ(scene.nodeAt(cholesterol.centre)->id, "cholesterol");
  // One unit to the right of the box is already a miss, and a miss gives a null pointer.
  EXPECT_EQ(scene.nodeAt({cholesterol.centre.x + cholesterol.halfWidth + 1, cholesterol.centre.y}),
            nullptr);
}

TEST(HormoneDiagramLayoutTest, OppositeStepsRunSideBySideWithLabelsOutside) {
  // The first step has no activity and counts as typical; the second, at 0.9, is a little slower
  // than typical.
  const auto all = steps(R"([{"from": "e1", "to": "e2", "genes": ["HSD17B1"]},
                              {"from": "e2", "to": "e1", "genes": ["HSD17B2"], "activity": 0.9}])");
  const auto frame = hormoneDiagramFrame("Testosterone and estrogen", 800, all);
  const auto scene =
      layoutHormoneDiagram(frame, hormoneStepsIn(all, "Testosterone and estrogen"), fakeMeasure);
  ASSERT_EQ(scene.arrows.size(), 2u);
  // Drawn smallest change first: the typical one, then the slower one.
  const HormoneStepArrow& up = scene.arrows[0];
  const HormoneStepArrow& down = scene.arrows[1];
  EXPECT_EQ(up.step->from, "e1");
  // The two arrows run in opposite directions, so the start of one lies beside the end of the
  // other, 10 apart. Drawn on the same line they would hide each other.
  EXPECT_NEAR(distance(up.from, down.to), 10, 1e-6);
  EXPECT_NEAR(distance(up.to, down.from), 10, 1e-6);
  // The labels sit on opposite sides of the pair's middle line.
  const DiagramXY mid{(up.from.x + down.to.x) / 2, (up.from.y + down.to.y) / 2};
  const DiagramXY dir{up.to.x - up.from.x, up.to.y - up.from.y};
  // The sign of this cross product tells on which side of the line through mid a point lies. Two
  // labels on opposite sides give a negative product.
  const auto side = [&](DiagramXY p) { return dir.x * (p.y - mid.y) - dir.y * (p.x - mid.x); };
  EXPECT_LT(side(up.labelCentre) * side(down.labelCentre), 0);
  // Typical: grey 1.6, medium label; 0.9: red about 3.04, bold.
  EXPECT_EQ(up.color, 0xB0BEC5u);
  EXPECT_DOUBLE_EQ(up.width, 1.6);
  EXPECT_FALSE(up.boldLabel);
  EXPECT_EQ(down.color, 0xD2553Fu);
  // The expected widths fit 2.2 + 8 times the size of ln(activity): ln(0.9) is about -0.1054,
  // which gives 3.043.
  EXPECT_NEAR(down.width, 3.043, 0.001);
  EXPECT_TRUE(down.boldLabel);
  // The pill is the label plus 3 and 1 around it; the head is 6 + w long.
  EXPECT_DOUBLE_EQ(down.pillSize.width, down.labelSize.width + 6);
  // With a width of 3.043 the head is 9.043 long, and the line ends 0.6 of that, about 5.43, away
  // from head[0].
  EXPECT_NEAR(distance(down.head[0], down.lineEnd), 0.6 * (6 + down.width), 1e-9);
}

TEST(HormoneDiagramLayoutTest, ArrowColoursWidthsHalosAndOverlaps) {
  EXPECT_EQ(hormoneArrowColor(hormoneLogActivity(2.0)), 0x2E6DB4u);
  // Strong changes stop getting wider: ln(2) is 0.693, and 2.2 + 8 times that would be about 7.75,
  // but the arrow stays at 6.2.
  EXPECT_DOUBLE_EQ(hormoneArrowWidth(hormoneLogActivity(2.0)), 6.2);
  EXPECT_NEAR(hormoneArrowWidth(0.02), 2.36, 1e-9);
  // Changes smaller than 0.02 are drawn like a typical step; at 0.02 the width jumps to 2.36.
  EXPECT_DOUBLE_EQ(hormoneArrowWidth(0.019), 1.6);
  const auto all = steps(R"([{"from": "e2", "to": "oh4_e", "activity": 2.0, "highlight": true}])");
  const auto frame = hormoneDiagramFrame("Estrogen clean-up", 800, all);
  const auto scene =
      layoutHormoneDiagram(frame, hormoneStepsIn(all, "Estrogen clean-up"), fakeMeasure);
  ASSERT_EQ(scene.arrows.size(), 1u);
  EXPECT_TRUE(scene.arrows[0].halo);
  int highlighted = 0;
  for (const HormoneNodeBox& box : scene.nodes)
    highlighted += box.highlighted ? 1 : 0;
  // A highlighted step marks the nodes at both of its ends.
  EXPECT_EQ(highlighted, 2);
  // Two boxes on one spot: no arrow and no label.
  HormoneDiagramFrame overlap;
  overlap.width = 400;
  overlap.height = 300;
  // Both nodes have their centre at (200, 150), so there is no direction in which an arrow could
  // be drawn.
  overlap.positions = {{"e1", 0.5, 0.5}, {"e2", 0.5, 0.5}};
  const auto same = steps(R"([{"from": "e1", "to": "e2"}])");
  EXPECT_TRUE(layoutHormoneDiagram(overlap, {&same[0]}, fakeMeasure).arrows.empty());
}

TEST(HormoneDiagramLayoutTest, EdgePointStopsOutsideTheBoxButBeforeHalfway) {
  HormoneNodeBox box;
  box.centre = {100, 100};
  box.halfWidth = 20;
  box.halfHeight = 10;
  const DiagramXY right = hormoneEdgePoint(box, {200, 100});
  // Centre 100 plus half the width, 20, plus a gap of 3.
  EXPECT_DOUBLE_EQ(right.x, 123);
  EXPECT_DOUBLE_EQ(right.y, 100);
  const DiagramXY close = hormoneEdgePoint(box, {110, 100});
  // The target is just 10 away, so stopping at 23 would overshoot it. The point is held at 0.48 of
  // the distance, which keeps arrow ends coming from both sides from crossing.
  EXPECT_DOUBLE_EQ(close.x, 104.8);
}

TEST(HormoneFlowLogicTest, RouteBarsShareTheBranchScale) {
  const Json far = Json::parse(R"([{"activity": 2.0}, {"activity": 0.5}])");
  const auto farRoutes = hormone_flow::list(&far);
  // The scale is the largest change among the routes. Activities 2.0 and 0.5 are equally far from
  // typical, ln(2) = 0.693 in either direction, so both bars fill completely, one to the right and
  // one to the left.
  const double scale = hormone_flow::branchScale(farRoutes);
  EXPECT_NEAR(scale, 0.693, 0.001);
  const auto faster = hormone_flow::routeBar(farRoutes[0], scale);
  const auto slower = hormone_flow::routeBar(farRoutes[1], scale);
  EXPECT_DOUBLE_EQ(faster.rightFill, 1.0);
  EXPECT_DOUBLE_EQ(slower.leftFill, 1.0);
  EXPECT_EQ(faster.speedWords, "much faster");
  EXPECT_EQ(slower.speedWords, "much slower");
  const Json near = Json::parse(R"([{"activity": 1.05}, {"activity": 0.97}, {"to": "x"}])");
  const auto nearRoutes = hormone_flow::list(&near);
  // The scale does not fall below 0.15, so small changes keep short bars: ln(1.05) = 0.0488 fills
  // 0.325 to the right, and 0.97 fills 0.203 to the left.
  EXPECT_DOUBLE_EQ(hormone_flow::branchScale(nearRoutes), 0.15);
  EXPECT_NEAR(hormone_flow::routeBar(nearRoutes[0], 0.15).rightFill, 0.325, 0.001);
  EXPECT_NEAR(hormone_flow::routeBar(nearRoutes[1], 0.15).leftFill, 0.203, 0.001);
  EXPECT_EQ(hormone_flow::routeBar(nearRoutes[0], 0.15).speedWords, "a bit faster");
  // The third route has no activity, so its bar stays empty on both sides.
  const auto none = hormone_flow::routeBar(nearRoutes[2], 0.15);
  EXPECT_EQ(none.leftFill + none.rightFill, 0);
  EXPECT_EQ(none.speedWords, "typical");
}

TEST(HormoneFlowLogicTest, TherapyNoteAndUnavailableItems) {
  // The flag must be the boolean true; the string "true" in the next check does not show the note.
  EXPECT_TRUE(hormone_flow::showsTherapyNote(
      Json::parse(R"({"areas": [{"id": "estrogen", "stands_out": true}]})")));
  EXPECT_FALSE(hormone_flow::showsTherapyNote(
      Json::parse(R"({"areas": [{"id": "estrogen", "stands_out": "true"}]})")));
  // Names are trimmed, and blank or null entries are left out.
  EXPECT_EQ(
      hormone_flow::unavailableItems(Json::parse(R"({"unavailable": [" CYP2D6 ", " ", null]})")),
      std::vector<std::string>{"CYP2D6"});
  // Anything but a list here is an error and is not passed over as empty.
  EXPECT_THROW(hormone_flow::unavailableItems(Json::parse(R"({"unavailable": "x"})")),
               std::exception);
}

}  // namespace
}  // namespace ov
