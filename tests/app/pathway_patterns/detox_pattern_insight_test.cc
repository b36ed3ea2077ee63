#include "app/pathway_patterns/detox_pattern_insight.h"

#include <gtest/gtest.h>

#include "tests/app/pathway_patterns/pattern_fixtures.h"

namespace ov {
namespace {

using test::row;

// A folate pattern whose only pattern gene is MTHFR.
PatternResult folatePattern() {
  PatternResult result;
  result.area = "Folate & methionine";
  result.areaLinks = {{"MTHFR", "MTR", "cycle", 0.9, {"MTHFR"}}};
  result.activities = {{"MTHFR", 0.7}, {"MTR", 1.9}};
  return result;
}

TEST(DetoxPatternInsightTest, NoFocusGenesGiveTheEmptyFocus) {
  const auto focus = focusOf(PatternResult{}, {row("MTHFR", "rs1", "het", "Folate")});
  EXPECT_TRUE(focus.isEmpty());
  EXPECT_TRUE(focus.genes.empty());
  EXPECT_TRUE(focus.keys().empty());
}

TEST(DetoxPatternInsightTest, NineEncouragedGiveSixWithAreaMatchesFirstOnTies) {
  const auto variants = std::vector<NutriVariant>{
      row("MTHFR", "rs1", "het",
          "Apples, Pears, Plums, Cherries, Grapes, Possibly Methylfolate, Zinc, Kiwis, Figs",
          "Alcohol"),
      row("GSTP1", "rs2", "het", "Broccoli", "Methylfolate"),  // not a focus gene
  };
  const auto focus = focusOf(folatePattern(), variants);
  ASSERT_EQ(focus.consider.size(), 6u);
  EXPECT_EQ(focus.consider[0].item.text, "Possibly Methylfolate");
  EXPECT_TRUE(focus.consider[0].inArea);
  EXPECT_EQ(focus.consider[1].item.text, "Zinc");
  EXPECT_EQ(focus.consider[2].item.text, "Apples");
  EXPECT_FALSE(focus.consider[2].inArea);
  // Methylfolate is encouraged by MTHFR and advised against by GSTP1 in the whole report.
  EXPECT_TRUE(focus.consider[0].mixedElsewhere);
  EXPECT_FALSE(focus.consider[1].mixedElsewhere);
  ASSERT_EQ(focus.careful.size(), 1u);
  EXPECT_EQ(focus.careful[0].item.text, "Alcohol");
  EXPECT_EQ(focus.keys().items().front(), "methylfolate");
  EXPECT_FALSE(focus.isEmpty());
}

TEST(DetoxPatternInsightTest, NamesNormaliseAndMatchAreaKeywords) {
  EXPECT_EQ(adviceKey("Possibly Methylfolate"), adviceKey("methylfolate"));
  EXPECT_EQ(adviceKey(" Consider zinc"), "consider zinc");
  const std::pair<const char*, bool> folate[] = {
      {"Vitamin B-12", true}, {"Vitamin B2", true}, {"Vitamin AB22", false},
      {"B2B", false},         {"Choline", true},    {"Green tea", false},
  };
  for (const auto& [name, matches] : folate)
    EXPECT_EQ(matchesArea("Folate & methionine", name), matches) << name;
  EXPECT_TRUE(matchesArea("Heavy metals", "Chlorella"));
  EXPECT_FALSE(matchesArea("Elsewhere", "Chlorella"));
  EXPECT_EQ(kAreaInsight("Elsewhere"), nullptr);
}

TEST(DetoxPatternInsightTest, TextsForSentences) {
  const std::pair<double, const char*> pcts[] = {
      {0.009, "0%"}, {0.657, "65%"}, {0.995, "99%"}, {1.0, "99%"}, {0.5, "50%"}};
  for (const auto& [p, text] : pcts)
    EXPECT_EQ(pctText(p), text) << p;
  EXPECT_EQ(patternList({}), "");
  EXPECT_EQ(patternList({"MTHFR"}), "MTHFR");
  EXPECT_EQ(patternList({"MTHFR", "MTR"}), "MTHFR and MTR");
  EXPECT_EQ(patternList({"MTHFR", "MTR", "SHMT1"}), "MTHFR, MTR and SHMT1");

  PatternResult result = folatePattern();
  result.areaLinks = {{"MTHFR", "MTR", "cycle", 0.9, {"MTR", "MTHFR"}}};
  EXPECT_EQ(patternGeneList(result, {row("MTHFR", "rs1", "unfavorable_hom")}),
            "MTHFR (two copies) and MTR");
}

TEST(DetoxPatternInsightTest, LinkNotesHoldTheFiftyOneLinks) {
  EXPECT_EQ(linkNoteTable().size(), 51u);
  ASSERT_NE(kLinkNotes("MTHFR|MTR"), nullptr);
  EXPECT_EQ(*kLinkNotes("MTHFR|MTR"), "folate cycle: 5-MTHF to MTR");
  EXPECT_EQ(kLinkNotes("MTR|MTHFR"), nullptr);
}

}  // namespace
}  // namespace ov
