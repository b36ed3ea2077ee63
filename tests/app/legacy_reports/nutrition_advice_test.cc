#include "app/legacy_reports/panels/nutrition_advice.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

NutriVariant variant(const Json& row) {
  return NutriVariant(LegacyFinding::fromJson(row));
}

// Row A: two copies of a common MTHFR genotype; row B: one copy of a rare GSTP1 genotype.
std::vector<NutriVariant> rowsAandB() {
  return {variant({{"rsid", "rs1801133"},
                   {"gene", "MTHFR"},
                   {"zygosity", "unfavorable_hom"},
                   {"genotypeFreqPct", 40},
                   {"encourage", "Methylfolate; Leafy greens"}}),
          variant({{"rsid", "rs1695"},
                   {"gene", "GSTP1"},
                   {"zygosity", "het"},
                   {"genotypeFreqPct", 3},
                   {"encourage", "Leafy greens"},
                   {"avoid", "Limit alcohol"}})};
}

TEST(NutritionAdviceTest, SplitsAtTopLevelSeparatorsAndCleansParts) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"Leafy greens, vitamin B6 (food, not pills); n/a.",
       {"Leafy greens", "vitamin B6 (food, not pills)"}},
      {",;. ; n/a; None; -", {}},
      {". n/a", {". n/a"}},
      {"Possibly magnesium.", {"Possibly magnesium"}},
      {"a) b, c", {"a) b", "c"}},
      {"  many   inner\tspaces ..  ", {"many inner spaces"}},
      {"", {}},
  };
  for (const auto& [text, parts] : cases) {
    EXPECT_EQ(splitAdvice(text), parts) << text;
  }
}

TEST(NutritionAdviceTest, KeysDropHedgingWords) {
  EXPECT_EQ(adviceKey("Consider zinc"), "zinc");
  EXPECT_EQ(adviceKey("Possibly magnesium"), "magnesium");
  EXPECT_EQ(adviceKey("Considerable fibre"), "considerable fibre");
  EXPECT_EQ(adviceKey("  Zinc "), "zinc");
}

TEST(NutritionAdviceTest, GeneVoteDampsFurtherVariants) {
  auto withWeight = [](const char* gene, const char* zygosity) {
    return variant({{"gene", gene}, {"zygosity", zygosity}});
  };
  EXPECT_DOUBLE_EQ(
      geneVote("MTHFR", {withWeight("MTHFR", "het"), withWeight("MTHFR", "unfavorable_hom"),
                         withWeight("MTHFR", "het")}),
      3.5);
  std::vector<NutriVariant> three(3, withWeight("COMT", "het"));
  EXPECT_DOUBLE_EQ(geneVote("COMT", three), 1.75);
  std::vector<NutriVariant> five(5, withWeight("MTHFR", "het"));
  EXPECT_DOUBLE_EQ(geneVote("MTHFR", five), 2.75);
  EXPECT_DOUBLE_EQ(geneVote("GSTP1", {}), 0.0);
}

TEST(NutritionAdviceTest, AdviceOfRanksByGeneVotes) {
  std::vector<NutriVariant> rows = rowsAandB();
  EXPECT_DOUBLE_EQ(rows[0].weight(), 1.5);
  EXPECT_DOUBLE_EQ(rows[1].weight(), 1.25);
  AdviceSummary summary = adviceOf(rows);
  ASSERT_EQ(summary.encourage.size(), 2u);
  EXPECT_EQ(summary.encourage[0].text, "Leafy greens");
  EXPECT_DOUBLE_EQ(summary.encourage[0].score, 2.75);
  EXPECT_EQ(summary.encourage[0].genes(), (std::vector<std::string>{"MTHFR", "GSTP1"}));
  EXPECT_EQ(summary.encourage[1].text, "Methylfolate");
  EXPECT_DOUBLE_EQ(summary.encourage[1].score, 1.5);
  ASSERT_EQ(summary.lifestyle.size(), 1u);
  EXPECT_EQ(summary.lifestyle[0].text, "Limit alcohol");
  EXPECT_DOUBLE_EQ(summary.lifestyle[0].score, 1.25);
  EXPECT_TRUE(summary.avoid.empty());
  EXPECT_TRUE(summary.mixed.empty());

  AdviceSummary basic = adviceOf(rows, AdviceScoring::basic);
  EXPECT_DOUBLE_EQ(basic.encourage[0].score, 3.0);
}

TEST(NutritionAdviceTest, BothSidesMakeAMixedItemLeftOutOfTheBalance) {
  std::vector<NutriVariant> rows = {
      variant({{"gene", "A"}, {"encourage", "Zinc, consider zinc, Sun exposure"}}),
      variant({{"gene", "B"}, {"avoid", "zinc; sun exposure"}})};
  AdviceSummary summary = adviceOf(rows);
  ASSERT_EQ(summary.mixed.size(), 2u);
  EXPECT_EQ(summary.mixed[0].text, "Sun exposure");
  EXPECT_EQ(summary.mixed[1].text, "Zinc");
  EXPECT_EQ(summary.mixed[1].encourage.size(), 1u);
  std::vector<BalanceItem> balance = balanceOf(rows);
  ASSERT_EQ(balance.size(), 1u);
  EXPECT_EQ(balance[0].text, "Zinc");
  EXPECT_EQ(balance[0].tier(), SignalTier::mixed);
}

TEST(NutritionAdviceTest, BalanceTiers) {
  std::vector<BalanceItem> balance = balanceOf(rowsAandB());
  ASSERT_EQ(balance.size(), 2u);
  EXPECT_EQ(balance[0].text, "Leafy greens");
  EXPECT_EQ(balance[0].tier(), SignalTier::strong);
  EXPECT_EQ(balance[0].take[0].gene, "MTHFR");
  EXPECT_EQ(balance[1].text, "Methylfolate");
  EXPECT_EQ(balance[1].tier(), SignalTier::moderate);

  auto share = [](const char* zygosity, bool unusual = false) {
    return GeneShare{"G", 1, {variant({{"zygosity", zygosity}, {"unusualCall", unusual}})}};
  };
  const std::pair<std::vector<GeneShare>, SignalTier> cases[] = {
      {{share("het")}, SignalTier::single},
      {{share("unfavorable_hom")}, SignalTier::moderate},
      {{share("unfavorable_hom", true)}, SignalTier::single},
      {{share("het"), share("het")}, SignalTier::moderate},
      {{share("het"), share("unfavorable_hom")}, SignalTier::strong},
      {{share("het"), share("het"), share("het")}, SignalTier::strong},
      {{}, SignalTier::single},
  };
  for (const auto& [shares, tier] : cases) {
    EXPECT_EQ(tierOf(shares), tier) << shares.size();
  }
}

TEST(NutritionAdviceTest, EmptyVariantsGiveEmptyResults) {
  AdviceSummary summary = adviceOf({});
  EXPECT_TRUE(summary.encourage.empty() && summary.avoid.empty() && summary.mixed.empty() &&
              summary.lifestyle.empty());
  EXPECT_TRUE(balanceOf({}).empty());
}

}  // namespace
}  // namespace ov
