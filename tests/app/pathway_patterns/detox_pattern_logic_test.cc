#include "app/pathway_patterns/detox_pattern_logic.h"

#include <gtest/gtest.h>

#include "tests/app/pathway_patterns/pattern_fixtures.h"

namespace ov {
namespace {

using test::edge;
using test::effects;
using test::reference;
using test::row;

// The folate cycle of the serine route and one hand-off link, with histograms where loads above
// 1.0 rank high.
PatternReference folateReference(std::vector<std::string> shown = {
                                     "Folate & methionine", "Phase I -> Phase II hand-off",
                                     "Glutathione & antioxidant", "Heavy metals"}) {
  return reference({edge("MTHFR", "MTR", "cycle"), edge("MTR", "SHMT1", "cycle"),
                    edge("SHMT1", "MTHFR", "cycle"), edge("CYP1A2", "NAT2", "handoff")},
                   std::move(shown));
}

TEST(DetoxPatternLogicTest, NoVariantsGiveNoLoadsLinksAreasOrFocus) {
  const auto r = folateReference();
  const auto result = patternOfVariants(r, effects({{"rs1", "MTHFR", 0.5}}), {});
  EXPECT_TRUE(result.links.empty());
  EXPECT_EQ(result.chainStrength, 0);
  EXPECT_TRUE(result.chainGenes.empty());
  EXPECT_TRUE(result.loops.empty());
  EXPECT_FALSE(result.area);
  EXPECT_FALSE(result.strongestLoop());
  EXPECT_TRUE(result.focusGenes().empty());
  EXPECT_EQ(result.load("MTHFR"), 0);
  // Activities of 2.0 everywhere load nothing either.
  const auto scored = scorePattern(r, {{"MTHFR", 2.0}, {"MTR", 2.0}, {"CYP1A2", 2.0}});
  EXPECT_TRUE(scored.links.empty());
  EXPECT_TRUE(scored.areaScores.empty());
}

TEST(DetoxPatternLogicTest, FlowStepsCountUpstreamExcessOtherLinksDeficits) {
  const auto r = reference(
      {edge("A", "B", "handoff", {0.0, 0.7, 1.3}), edge("A", "B", "other", {0.0, 0.7, 1.3})});
  const auto result = scorePattern(r, {{"A", 2.6}, {"B", 1.3}});
  ASSERT_EQ(result.links.size(), 2u);
  // Flow: load 0.6 + 0.7 = 1.3 (tie with the top bin), genes {A, B}; other: 0.7, genes {B}.
  EXPECT_EQ(result.links[0].t, "handoff");
  EXPECT_DOUBLE_EQ(result.links[0].pct, (20 + 20 + 10) / 60.0);
  EXPECT_EQ(result.links[0].genes, (std::vector<std::string>{"A", "B"}));
  EXPECT_DOUBLE_EQ(result.links[1].pct, (20 + 10) / 60.0);
  EXPECT_EQ(result.links[1].genes, (std::vector<std::string>{"B"}));
}

TEST(DetoxPatternLogicTest, LoopScoresFolateWithoutAChainOfThreeGenes) {
  // MTHFR and MTR loaded, SHMT1 normal: every link holds at most the two loaded genes.
  const auto r = folateReference();
  const auto result = scorePattern(r, {{"MTHFR", 0.5}, {"MTR", 0.5}});
  EXPECT_EQ(result.chainStrength, 0);
  EXPECT_TRUE(result.chainGenes.empty());
  ASSERT_EQ(result.loops.size(), 1u);
  EXPECT_EQ(result.loops[0].genes, (std::vector<std::string>{"MTHFR", "MTR", "SHMT1"}));
  EXPECT_EQ(result.loops[0].name(), "Folate cycle (serine route)");
  ASSERT_NE(result.areaScore("Folate & methionine"), nullptr);
  EXPECT_TRUE(result.areaLinks.empty());
  const auto loop = result.strongestLoop();
  ASSERT_TRUE(loop);
  EXPECT_EQ(result.focusGenes().items(), (std::vector<std::string>{"MTHFR", "MTR"}));
}

TEST(DetoxPatternLogicTest, LoopNamesFallBackToTheGenesJoinedByEnDashes) {
  EXPECT_EQ((LoopScore{0.9, {"MTHFR", "MTR", "SHMT1"}}.name()), "Folate cycle (serine route)");
  EXPECT_EQ((LoopScore{0.9, {"BHMT08", "COMT", "MTR", "PEMT"}}.name()), "Methionine cycle");
  EXPECT_EQ((LoopScore{0.9, {"A", "B", "C"}}.name()), "A \u2013 B \u2013 C");
}

TEST(DetoxPatternLogicTest, BestAreaOutsideShownAreasIsNeverReported) {
  // Three hand-off genes loaded hard make the strongest area; only folate may be shown.
  const auto r = reference({edge("CYP1A2", "NAT2", "handoff"), edge("NAT2", "GSTP1", "handoff"),
                            edge("MTHFR", "MTR", "cycle"), edge("MTR", "SHMT1", "cycle"),
                            edge("SHMT1", "MTHFR", "cycle")},
                           {"Folate & methionine"});
  const auto fx = effects({{"rs1", "CYP1A2", 2.0},
                           {"rs2", "NAT2", 0.1},
                           {"rs3", "GSTP1", 0.1},
                           {"rs4", "MTHFR", 0.6},
                           {"rs5", "MTR", 0.6}});
  const std::vector<NutriVariant> variants{
      row("CYP1A2", "rs1", "unfavorable_hom"), row("NAT2", "rs2", "unfavorable_hom"),
      row("GSTP1", "rs3", "unfavorable_hom"), row("MTHFR", "rs4", "unfavorable_hom"),
      row("MTR", "rs5", "unfavorable_hom")};
  const auto scored = scorePattern(r, geneActivities(patternVariants(variants, fx), fx));
  ASSERT_NE(scored.areaScore("Phase I -> Phase II hand-off"), nullptr);
  const auto result = patternOfVariants(r, fx, variants);
  EXPECT_EQ(result.area, "Folate & methionine");
  for (const auto& [area, score] : result.areaScores)
    EXPECT_EQ(area, "Folate & methionine");
  for (const auto& link : result.areaLinks)
    EXPECT_EQ(link.area(), "Folate & methionine");
  EXPECT_FALSE(result.areaLoops.empty());

  // With hand-off shown as well it wins, and the folate loops are not kept.
  const auto all = reference(r.edges);
  const auto handoff = patternOfVariants(all, fx, variants);
  EXPECT_EQ(handoff.area, "Phase I -> Phase II hand-off");
  EXPECT_TRUE(handoff.areaLoops.empty());
}

TEST(DetoxPatternLogicTest, AreaThatChangesWhenEffectsShrinkIsDropped) {
  // The serine-route loop is loaded just enough at full strength; at 80% it falls below.
  auto r = reference({edge("MTHFR", "MTR", "cycle", {0.0, 0.5, 1.0, 1.2}),
                      edge("MTR", "SHMT1", "cycle", {0.0, 0.5, 1.0, 1.2}),
                      edge("SHMT1", "MTHFR", "cycle", {0.0, 0.5, 1.0, 1.2})});
  r.tauLoop = 0.7;
  const auto fx = effects({{"rs1", "MTHFR", 0.45}, {"rs2", "MTR", 0.45}});
  const std::vector<NutriVariant> variants{row("MTHFR", "rs1", "unfavorable_hom"),
                                           row("MTR", "rs2", "unfavorable_hom")};
  ASSERT_NE(scorePattern(r, geneActivities(patternVariants(variants, fx), fx))
                .areaScore("Folate & methionine"),
            nullptr);
  const auto result = patternOfVariants(r, fx, variants);
  EXPECT_FALSE(result.area);
  EXPECT_TRUE(result.areaScores.empty());
  EXPECT_TRUE(result.areaLinks.empty());
  EXPECT_TRUE(result.areaLoops.empty());
  EXPECT_FALSE(result.links.empty());
}

TEST(DetoxPatternLogicTest, VariantSelectionAndActivities) {
  const auto fx = effects({{"rs1", "MTHFR", 0.5, "g1"},
                           {"rs2", "MTHFR", 0.7, "g1"},
                           {"rs3", "MTHFR", 0.8, "g2"},
                           {"rs4", "MTR", 0.2},
                           {"rs5", "MAO-A", 0.5},
                           {"rs6", "CBS", 0.5}});
  const std::vector<NutriVariant> variants{row("MTHFR", "rs1*", "het"),
                                           row("MTHFR", "rs2", "het"),
                                           row("MTHFR", "rs3", "het"),
                                           row("MTHFR", "rs1", "het"),  // seen
                                           row("MTR", "rs4", "favorable_hom"),
                                           row("OTHER", "rs6", "het"),  // gene differs
                                           row("MAO-A", "rs5", "unfavorable_hemi"),
                                           row("", "rs5", "het")};
  const auto picked = patternVariants(variants, fx);
  ASSERT_EQ(picked.size(), 4u);
  EXPECT_EQ(picked[0].rsid, "rs1");
  EXPECT_TRUE(picked[3].hemizygous);
  EXPECT_EQ(picked[3].copies, 1);
  const auto activities = geneActivities(picked, fx);
  // Worked example: copy 0 keeps 0.5 of g1, copy 1 keeps 0.8.
  EXPECT_DOUBLE_EQ(activities.at("MTHFR"), 1.3);
  EXPECT_DOUBLE_EQ(activities.at("MAO-A"), 1.0);

  PatternVariant unusual{"MTR", "rs4", 2, false, true};
  EXPECT_DOUBLE_EQ(geneActivities({unusual}, fx).at("MTR"), 1.6);
  EXPECT_DOUBLE_EQ(geneActivities({unusual}, fx, 0.8).at("MTR"), 1.68);
}

TEST(DetoxPatternLogicTest, CopyArrangementOrdersByStrengthThenIndex) {
  const auto fx = effects({});
  struct Case {
    std::vector<std::string> rsids;
    std::vector<double> factors;
    std::vector<std::string> groups;
    std::vector<int> copies;
  };
  const Case cases[] = {
      // Equal strengths in index order: the second differs in group, so it goes to copy 1; the
      // third is pulled equally both ways and goes to copy 1 as well.
      {{"a", "b", "c"}, {0.5, 2.0, 0.5}, {"x", "y", "z"}, {0, 1, 1}},
      {{"a", "b"}, {0.5, 0.7}, {"x", "x"}, {0, 0}},
      {{"a"}, {0.3}, {"x"}, {0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(arrangeCopies(c.rsids, c.factors, fx, c.groups), c.copies);
  // A pair weight above one half pushes the two apart even in one group.
  const auto paired = effects({}, {{"a|b", 0.9}});
  EXPECT_EQ(arrangeCopies({"b", "a"}, {0.5, 0.6}, paired, {"x", "x"}), (std::vector<int>{0, 1}));
}

TEST(DetoxPatternLogicTest, AreasOfLinks) {
  EXPECT_EQ(areaOfEdge("A", "B", "cycle"), "Folate & methionine");
  EXPECT_EQ(areaOfEdge("A", "B", "handoff"), "Phase I -> Phase II hand-off");
  EXPECT_EQ(areaOfEdge("A", "B", "ros"), "Glutathione & antioxidant");
  EXPECT_EQ(areaOfEdge("A", "B", "metal"), "Heavy metals");
  EXPECT_EQ(areaOfEdge("MTR", "CBS", "gsh"), "Glutathione & antioxidant");
  EXPECT_EQ(areaOfEdge("DHFR", "SHMT1", "supply"), "Folate & methionine");
}

}  // namespace
}  // namespace ov
