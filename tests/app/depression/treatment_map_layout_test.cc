#include "app/legacy_reports/panels/treatment_map_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ov {
namespace {

// Names as the PDF measures them: 3.6 points a character + 2, 8 high.
std::pair<double, double> pdfMeasure(const std::string& name, bool) {
  return {3.6 * static_cast<double>(name.size()) + 2, 8};
}

TEST(TreatmentMapLayout, ScreenHeightFollowsWidthWithinBounds) {
  for (const auto& [width, height] :
       std::vector<std::pair<double, double>>{{500, 300}, {300, 260}, {1000, 420}, {600, 360}})
    EXPECT_EQ(TreatmentMapGeometry::screenHeight(width), height) << width;
  // Narrow: room on the left for the axis title on two lines.
  EXPECT_EQ(TreatmentMapGeometry::screen(500).plot, (MapRect{64, 16, 420, 240}));
  EXPECT_EQ(TreatmentMapGeometry::screen(800).plot, (MapRect{46, 16, 738, 360}));
}

// A dot in the upper right corner, the biggest there is, stays whole inside the chart with its
// two-pixel outline: one on the plot's edge was cut at the chart's top and right.
TEST(TreatmentMapLayout, TheBiggestDotInTheUpperRightCornerIsWhole) {
  for (double width : {300.0, 500.0, 800.0, 1100.0}) {
    SCOPED_TRACE(width);
    const TreatmentMapGeometry geometry = TreatmentMapGeometry::screen(width);
    const TreatmentMapLayout layout({{"a", 9, 1, 2}, {"b", 1, 0, 1}}, geometry);
    const MapPoint centre = layout.position(layout.items()[0]);
    const double reach = layout.radius(layout.items()[0]) + 1;
    EXPECT_GE(centre.y - reach, 0);
    EXPECT_LE(centre.x + reach, geometry.width);
  }
}

TEST(TreatmentMapLayout, RadiiAndPositions) {
  const TreatmentMapLayout screen({{"a", 16, 1, 0}, {"b", 1, -1, 2}, {"c", 4, 0, 1}},
                                  TreatmentMapGeometry::screen(500));
  EXPECT_EQ(screen.maxStudies(), 16);
  EXPECT_EQ(screen.radius(screen.items()[0]), 14);
  EXPECT_EQ(screen.radius(screen.items()[1]), 8);
  EXPECT_EQ(screen.position(screen.items()[0]), (MapPoint{484, 256}));
  EXPECT_EQ(screen.position(screen.items()[1]), (MapPoint{64, 16}));

  const TreatmentMapLayout pdf({{"a", 16, 1, 0}, {"c", 4, 0, 1}}, TreatmentMapGeometry::pdf(540));
  EXPECT_EQ(pdf.position(pdf.items()[0]), (MapPoint{532, 200}));
  EXPECT_EQ(pdf.position(pdf.items()[1]), (MapPoint{297, 103}));
  EXPECT_EQ(pdf.radius(pdf.items()[0]), 10);
  EXPECT_EQ(pdf.radius(pdf.items()[1]), 7);
  const TreatmentMapLayout lone({{"x", 3, 0, 0}}, TreatmentMapGeometry::pdf(540));
  EXPECT_EQ(lone.radius(lone.items()[0]), 10);
}

TEST(TreatmentMapLayout, TapsHitTheNearestDotWithinItsReach) {
  // Radius 10 on the screen: sqrt(s / 16) * 8 + 6 = 10 for s = 4; hit radius 18.
  const TreatmentMapLayout single({{"small", 4, 0, 1}, {"far", 16, 1, 0}},
                                  TreatmentMapGeometry::screen(500));
  EXPECT_EQ(single.radius(single.items()[0]), 10);
  const MapPoint c = single.position(single.items()[0]);
  EXPECT_EQ(single.hit({c.x + 17, c.y}), std::optional<std::size_t>(0));
  EXPECT_EQ(single.hit({c.x, c.y - 19}), std::nullopt);
  // Two dots on one spot: the earlier wins the tie; otherwise the nearer centre.
  const TreatmentMapLayout same({{"big", 16, 0, 1}, {"small", 4, 0, 1}},
                                TreatmentMapGeometry::screen(500));
  EXPECT_EQ(same.hit(same.position(same.items()[1])), std::optional<std::size_t>(0));
  const TreatmentMapLayout overlapping({{"left", 4, 0, 1}, {"right", 4, 0.05, 1}},
                                       TreatmentMapGeometry::screen(500));
  const MapPoint l = overlapping.position(overlapping.items()[0]);
  const MapPoint r = overlapping.position(overlapping.items()[1]);
  EXPECT_EQ(overlapping.hit({r.x + 2, r.y}), std::optional<std::size_t>(1));
  EXPECT_EQ(overlapping.hit({l.x - 2, l.y}), std::optional<std::size_t>(0));
  EXPECT_EQ(overlapping.hit({5, 5}), std::nullopt);
}

TEST(TreatmentMapLayout, LoneMedicationUpperLeftIsNamedOnTheLeftUpTo13Characters) {
  for (const auto& [name, named] : std::vector<std::pair<std::string, bool>>{
           {"Abcdefghijklm", true}, {"Abcdefghijklmn", false}}) {
    const TreatmentMapLayout layout({{name, 2, -1, 2}}, TreatmentMapGeometry::pdf(540));
    const auto placed = layout.place(pdfMeasure);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].centre, (MapPoint{62, 6}));
    ASSERT_EQ(placed[0].label.has_value(), named) << name;
    if (named) {
      EXPECT_DOUBLE_EQ(placed[0].label->right(), 50);
      EXPECT_EQ(placed[0].label->top, 2);
    }
  }
}

TEST(TreatmentMapLayout, NamesGoRightThenLeftAndMayTouch) {
  // "Aa" of radius 10 sits at (297, 103); "b" of radius 7 at (414.5, 103), its square from
  // 407.5. A name 98.5 wide placed right of "Aa" ends exactly there: touching, so it is placed.
  const auto g = TreatmentMapGeometry::pdf(540);
  const auto measureAs = [](double width) {
    return [width](const std::string& name, bool) {
      return std::pair<double, double>{name == "Aa" ? width : 4, 8};
    };
  };
  const TreatmentMapLayout layout({{"Aa", 4, 0, 1}, {"b", 1, 0.5, 1}}, g);
  const auto placed = layout.place(measureAs(98.5));
  ASSERT_EQ(layout.items()[placed[0].index].name, "Aa");
  ASSERT_TRUE(placed[0].label);
  EXPECT_EQ(*placed[0].label, (MapRect{309, 99, 98.5, 8}));
  // One point wider it would cover the square: the name goes to the left of its dot.
  const auto moved = layout.place(measureAs(99.5));
  ASSERT_TRUE(moved[0].label);
  EXPECT_EQ(moved[0].label->right(), 285);
}

TEST(TreatmentMapLayout, ScreenNamesGoLeftAtTheEdgeOrNowhere) {
  const auto measure = [](const std::string&, bool) { return std::pair<double, double>{40, 14}; };
  const TreatmentMapLayout layout({{"a", 1, 0, 1}}, TreatmentMapGeometry::screen(500));
  const auto placed = layout.place(measure);
  ASSERT_TRUE(placed[0].label);
  const MapPoint c = layout.position(layout.items()[0]);
  EXPECT_EQ(placed[0].label->left, c.x + 14 + 4);
  EXPECT_EQ(placed[0].label->top, c.y - 7);
  // Near the right edge the name goes left; with no room either side it is left out.
  const TreatmentMapLayout edge({{"a", 1, 1, 1}}, TreatmentMapGeometry::screen(500));
  const auto atEdge = edge.place(measure);
  ASSERT_TRUE(atEdge[0].label);
  EXPECT_LT(atEdge[0].label->right(), edge.position(edge.items()[0]).x);
  const auto wide = [](const std::string&, bool) { return std::pair<double, double>{480, 14}; };
  EXPECT_FALSE(edge.place(wide)[0].label);
}

TEST(TreatmentMapLayout, DotsLargestFirstTiesByName) {
  const TreatmentMapLayout layout({{"b", 2, 0, 0}, {"c", 8, 0, 0}, {"a", 2, 0, 0}},
                                  TreatmentMapGeometry::pdf(540));
  std::vector<std::string> order;
  for (const auto& p : layout.place(pdfMeasure))
    order.push_back(layout.items()[p.index].name);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
}

}  // namespace
}  // namespace ov
