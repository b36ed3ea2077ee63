#include "app/pathway_patterns/detox_pattern_card.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtkmm/scrolledwindow.h>

#include <algorithm>

#include "app/pathway_patterns/pathway_pattern_diagram.h"
#include "app/pathway_patterns/pattern_diagram_geometry.h"
#include "tests/app/pathway_patterns/pattern_fixtures.h"
#include "tests/support/ui_harness.h"

namespace ov {
namespace {

using test::row;
using test::UiHarness;

std::shared_ptr<const PatternReference> referenceShowing(std::vector<std::string> shown) {
  auto r = test::reference(
      {test::edge("MTHFR", "MTR", "cycle"), test::edge("MTR", "SHMT1", "cycle"),
       test::edge("SHMT1", "MTHFR", "cycle"), test::edge("CYP1A2", "NAT2", "handoff")},
      std::move(shown));
  r.version = "simulated-1";
  return std::make_shared<const PatternReference>(std::move(r));
}

std::shared_ptr<const PatternReference> allAreas() {
  return referenceShowing({"Folate & methionine", "Phase I -> Phase II hand-off",
                           "Glutathione & antioxidant", "Heavy metals"});
}

bool hasText(UiHarness& ui, const std::string& text) {
  const auto texts = ui.texts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool hasTextEnding(UiHarness& ui, const std::string& end) {
  for (const auto& t : ui.texts()) {
    if (t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0)
      return true;
  }
  return false;
}

struct Shown {
  UiHarness ui{900, 1000};
  // The report page the card lies on scrolls.
  Gtk::ScrolledWindow page;
  DetoxPatternCard* card = nullptr;
  std::vector<std::string> taps;

  Shown(std::shared_ptr<const PatternReference> reference, PatternResult result,
        std::vector<NutriVariant> variants = {}) {
    card = Gtk::manage(new DetoxPatternCard(
        reference, std::make_shared<const PatternResult>(std::move(result)), std::move(variants),
        [this](const std::string& g) { taps.push_back(g); }));
    page.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    page.add(*card);
    ui.show(page);
    ui.settle();
  }
};

TEST(DetoxPatternCardTest, NoAreaAndNoLoopSaysTheVariantsDontStackUp) {
  Shown shown(allAreas(), PatternResult{});
  EXPECT_TRUE(hasText(shown.ui, "No step stands out"));
  EXPECT_TRUE(
      hasTextEnding(shown.ui, "so the ranked suggestions above already reflect them well."));
  EXPECT_EQ(shown.ui.findByName("pattern-focus"), nullptr);
  EXPECT_FALSE(hasText(shown.ui, kSimulatedReferenceNote));
}

TEST(DetoxPatternCardTest, MostLoadedLoopIsNamedWithItsLoadedGenes) {
  PatternResult result;
  result.loops = {{0.7, {"MTHFR", "MTR", "SHMT1"}}};
  result.activities = {{"MTHFR", 1.0}, {"MTR", 1.5}};
  Shown shown(allAreas(), result,
              {row("MTHFR", "rs1", "het", "Riboflavin"), row("MTR", "rs2", "het", "Vitamin B12")});
  bool found = false;
  for (const auto& t : shown.ui.texts()) {
    if (t.starts_with("None of your routes is loaded enough to call a pattern.")) {
      found = true;
      EXPECT_TRUE(t.ends_with("the folate cycle (serine route), through MTHFR and MTR.")) << t;
    }
  }
  EXPECT_TRUE(found);
  ASSERT_NE(shown.ui.findByName("pattern-focus"), nullptr);
  EXPECT_TRUE(hasText(shown.ui, "Consider"));
}

TEST(DetoxPatternCardTest, FourLinkRowsOfTheAreaAndTheOtherAreasAlsoFlagged) {
  PatternResult result;
  result.area = "Glutathione & antioxidant";
  result.areaScores = {{"Glutathione & antioxidant", 0.8}, {"Heavy metals", 0.3}};
  result.areaLinks = {{"SOD2", "GPX1", "ros", 0.99, {"SOD2"}},
                      {"CYBA/GCLC", "GPX1", "gsh", 0.97, {"GPX1"}},
                      {"CPOX4", "GSTP1", "metal", 0.96, {"GSTP1"}},
                      {"CBS", "CYBA/GCLC", "gsh", 0.95, {"CBS"}},
                      {"SOD3", "GPX3", "ros", 0.94, {"SOD3"}},
                      {"CPOX4", "CYBA/GCLC", "metal", 0.93, {"CPOX4"}},
                      {"MAO-A", "GPX1", "ros", 0.92, {"MAO-A"}},
                      {"NEW", "GPX1", "ros", 0.91, {"NEW"}}};
  result.activities = {{"SOD2", 1.0}};
  Shown shown(allAreas(), result);
  auto* rows = shown.ui.findByName("pattern-rows");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(dynamic_cast<Gtk::Box*>(rows)->get_children().size(), 4u);
  EXPECT_TRUE(hasText(shown.ui, "Also flagged: Heavy metals"));
  EXPECT_TRUE(hasText(shown.ui, "SOD2 \u2192 GPX1"));
  EXPECT_TRUE(hasText(shown.ui, "superoxide to hydrogen peroxide to water (mitochondria)"));
  EXPECT_TRUE(hasText(shown.ui, "more loaded than\n99% of Orvanta users"));
  EXPECT_TRUE(hasText(shown.ui, kSimulatedReferenceNote));
}

TEST(DetoxPatternCardTest, LayoutOfTheCardWithAnAreaAndALoop) {
  PatternResult result;
  result.area = "Glutathione & antioxidant";
  result.areaScores = {{"Glutathione & antioxidant", 0.8}, {"Heavy metals", 0.3}};
  result.areaLinks = {{"SOD2", "GPX1", "ros", 0.99, {"SOD2"}},
                      {"CYBA/GCLC", "GPX1", "gsh", 0.97, {"GPX1"}},
                      {"CPOX4", "GSTP1", "metal", 0.96, {"GSTP1"}},
                      {"CBS", "CYBA/GCLC", "gsh", 0.95, {"CBS"}}};
  result.loops = {{0.7, {"MTHFR", "MTR", "SHMT1"}}};
  result.activities = {{"SOD2", 1.0}, {"MTHFR", 1.0}, {"MTR", 1.5}};
  Shown shown(allAreas(), result,
              {row("MTHFR", "rs1", "het", "Riboflavin"), row("MTR", "rs2", "het", "Vitamin B12")});
  ASSERT_NE(shown.ui.findByName("pattern-rows"), nullptr);
  shown.ui.auditLayout();
}

TEST(DetoxPatternCardTest, LinkWithoutANoteShowsOnlyItsTitle) {
  PatternResult result;
  result.area = "Glutathione & antioxidant";
  result.areaScores = {{"Glutathione & antioxidant", 0.8}};
  result.areaLinks = {{"NEW", "GPX1", "ros", 0.91, {"NEW"}}};
  Shown shown(allAreas(), result);
  auto* rows = dynamic_cast<Gtk::Box*>(shown.ui.findByName("pattern-rows"));
  ASSERT_NE(rows, nullptr);
  auto* row = dynamic_cast<Gtk::Box*>(rows->get_children().at(0));
  auto* texts = dynamic_cast<Gtk::Box*>(row->get_children().at(1));
  ASSERT_NE(texts, nullptr);
  ASSERT_EQ(texts->get_children().size(), 1u);
  EXPECT_EQ(UiHarness::textOf(*texts->get_children()[0]), "NEW \u2192 GPX1");
}

TEST(DetoxPatternCardTest, ChipsOnlyWithSeveralShownAreasAndTheyReachTheKeyboard) {
  {
    Shown one(referenceShowing({"Folate & methionine"}), PatternResult{});
    EXPECT_EQ(one.ui.findByName("pattern-area-chips"), nullptr);
    EXPECT_EQ(one.card->diagram().canvas().area(), "Folate & methionine");
  }
  PatternResult result;
  result.area = "Phase I -> Phase II hand-off";
  result.areaScores = {{"Phase I -> Phase II hand-off", 0.5}};
  Shown all(allAreas(), result);
  EXPECT_EQ(all.card->diagram().canvas().area(), "Phase I -> Phase II hand-off");
  EXPECT_EQ(all.ui.findAll({.name = "pattern-area-chip"}).size(), 4u);
  const auto nodes = all.ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "drawing area",
                                       "Pathway diagram: Phase I to Phase II hand-off"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "toggle button", "Phase I \u2192 II, flagged"));
  // Choose another area with its chip and a gene, both by keyboard.
  Gtk::Widget* glutathione = all.ui.findByText("Glutathione", test::Role::toggle);
  ASSERT_NE(glutathione, nullptr);
  glutathione->grab_focus();
  all.ui.settle();
  all.ui.pressKey(GDK_KEY_space);
  all.ui.pumpUntil(
      [&] { return all.card->diagram().canvas().area() == "Glutathione & antioxidant"; });
  auto& canvas = all.card->diagram().canvas();
  canvas.grab_focus();
  all.ui.settle();
  all.ui.pressKey(GDK_KEY_Right);
  all.ui.pressKey(GDK_KEY_Right);
  all.ui.pressKey(GDK_KEY_Return);
  all.ui.pumpUntil([&] { return !all.taps.empty(); });
  EXPECT_EQ(all.taps.back(), "CYP1A1");
}

TEST(DetoxPatternCardTest, TapJustOutsideABoxStillHitsItsGene) {
  Shown shown(referenceShowing({"Folate & methionine"}), PatternResult{});
  auto& canvas = shown.card->diagram().canvas();
  const double w = canvas.get_allocated_width();
  const double h = canvas.get_allocated_height();
  EXPECT_DOUBLE_EQ(h, pattern_diagram::height(w, "Folate & methionine"));
  const LayoutNode& mthfr = kDiagramLayout("Folate & methionine")[9];
  ASSERT_EQ(mthfr.gene, "MTHFR");
  const DiagramPoint c = pattern_diagram::centre(mthfr, w, h);
  const double right = c.x + pattern_diagram::boxWidth("MTHFR") / 2;
  ASSERT_TRUE(shown.ui.clickAt(canvas, right + 3, c.y));
  shown.ui.pumpUntil([&] { return !shown.taps.empty(); });
  EXPECT_EQ(shown.taps.back(), "MTHFR");
  shown.taps.clear();
  EXPECT_FALSE(canvas.tapAt(right + 10, c.y));
  EXPECT_TRUE(shown.taps.empty());
  test::artifactDir();
  shown.ui.screenshot("detox_pattern_card.png");
}

TEST(PatternDiagramGeometryTest, HeightsHitBoxesAndFills) {
  namespace pd = pattern_diagram;
  EXPECT_DOUBLE_EQ(pd::height(300, "Folate & methionine"), 300);
  EXPECT_DOUBLE_EQ(pd::height(800, "Folate & methionine"), 440);
  EXPECT_DOUBLE_EQ(pd::height(300, "Heavy metals"), 180);
  EXPECT_DOUBLE_EQ(pd::height(600, "Glutathione & antioxidant"), 396);
  EXPECT_DOUBLE_EQ(pd::fillOpacity(1), 0.24);
  EXPECT_DOUBLE_EQ(pd::fillOpacity(5), 0.5);
  EXPECT_DOUBLE_EQ(pd::fillOpacity(0), 0);
  // Hit box: 4 wider than the label box on each side, 5 taller above and below.
  const auto& cpox = kDiagramLayout("Heavy metals")[0];
  const DiagramPoint c = pd::centre(cpox, 400, 180);
  const double half = pd::boxWidth("CPOX4") / 2;
  EXPECT_EQ(pd::hit("Heavy metals", 400, 180, {c.x + half + 3.9, c.y + 15.9}), "CPOX4");
  EXPECT_EQ(pd::hit("Heavy metals", 400, 180, {c.x + half + 4, c.y}), std::nullopt);
  EXPECT_EQ(pd::hit("Heavy metals", 400, 180, {c.x, c.y - 16.1}), std::nullopt);
  EXPECT_EQ(pd::hit("Elsewhere", 400, 180, c), std::nullopt);
  const struct {
    double pct;
    bool flagged;
    std::uint32_t rgb;
    double opacity;
    double width;
  } looks[] = {{0.3, true, pd::kRed, 1, 4},
               {1.0, false, pd::kAmber, 1, 4},
               {0.5, false, pd::kAmber, 0.35, 2},
               {0.2, false, pd::kBlueGrey, 0.45, 1.6},
               {0.0, false, pd::kLightGrey, 1, 1.3}};
  for (const auto& l : looks) {
    const auto look = pd::edgeLook(l.pct, l.flagged);
    EXPECT_EQ(look.rgb, l.rgb) << l.pct;
    EXPECT_DOUBLE_EQ(look.opacity, l.opacity) << l.pct;
    EXPECT_DOUBLE_EQ(look.width, l.width) << l.pct;
  }
  EXPECT_EQ(shortAreaLabel("Phase I -> Phase II hand-off"), "Phase I \u2192 II");
  EXPECT_EQ(diagramSpokenLabel("Phase I -> Phase II hand-off"),
            "Pathway diagram: Phase I to Phase II hand-off");
}

TEST(PatternDiagramGeometryTest, ArrowsTrimToTheBoxesAndDropTheHeadWhenShort) {
  const ArrowSizes sizes{3, 14, 6};
  const auto shape = arrowShape({0, 0}, {200, 0}, 20, 30, 2, sizes);
  EXPECT_DOUBLE_EQ(shape.start.x, 23);
  EXPECT_DOUBLE_EQ(shape.end.x, 167);
  ASSERT_TRUE(shape.head);
  EXPECT_DOUBLE_EQ((*shape.head)[1].x, 159);
  EXPECT_DOUBLE_EQ((*shape.head)[1].y, 8 * 0.55);
  // Two close boxes: each end stops at 45 %, so the line is 10 % long (< 1) and has no head.
  const auto close = arrowShape({0, 0}, {5, 0}, 20, 20, 2, sizes);
  EXPECT_DOUBLE_EQ(close.start.x, 2.25);
  EXPECT_FALSE(close.head);
}

TEST(PatternDiagramGeometryTest, DefaultAreaIsTheMostLoadedShownArea) {
  const auto r = allAreas();
  PatternResult result;
  EXPECT_EQ(defaultDiagramArea(*r, result), "Folate & methionine");
  result.links = {{"CYP1A2", "NAT2", "handoff", 0.7, {"NAT2"}}, {"MTHFR", "MTR", "cycle", 0.6, {}}};
  EXPECT_EQ(defaultDiagramArea(*r, result), "Phase I -> Phase II hand-off");
  EXPECT_EQ(defaultDiagramArea(*referenceShowing({}), result), "Folate & methionine");
  const auto edges = diagramEdges(*r, result, "Folate & methionine");
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_EQ(edges.back().edge->key(), "MTHFR|MTR");
  EXPECT_FALSE(edges.back().flagged);
  result.areaLoops = {{0.9, {"MTHFR", "MTR", "SHMT1"}}};
  for (const auto& e : diagramEdges(*r, result, "Folate & methionine"))
    EXPECT_TRUE(e.flagged) << e.edge->key();
}

}  // namespace
}  // namespace ov
