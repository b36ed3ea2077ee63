#include "app/legacy_reports/panels/nutrition_balance_layout.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

NutriVariant v(const char* gene) {
  return NutriVariant(LegacyFinding::fromJson({{"gene", gene}, {"copies", 1}}));
}

TEST(NutritionBalanceLayoutTest, TierShowsAllUpToTenItems) {
  EXPECT_EQ(tierVisibility(10, false).shown, 10u);
  EXPECT_FALSE(tierVisibility(10, false).showAllButton);
  EXPECT_EQ(tierVisibility(11, false).shown, 8u);
  EXPECT_TRUE(tierVisibility(11, false).showAllButton);
  EXPECT_EQ(tierVisibility(11, true).shown, 11u);
  EXPECT_FALSE(tierVisibility(11, true).showAllButton);
}

TEST(NutritionBalanceLayoutTest, ScaleIsAtLeastOne) {
  EXPECT_DOUBLE_EQ(balanceScale({}), 1.0);
  BalanceItem weak{"Zinc", {{"GSTP1", 0.25, {v("GSTP1")}}}, {}};
  EXPECT_DOUBLE_EQ(balanceScale({weak}), 1.0);
  // A weak vote takes about a quarter of its half, never all of it.
  const auto segments = halfBarSegments(weak.take, BalanceSide::take, 200, balanceScale({weak}));
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_DOUBLE_EQ(segments[0].width, 48);
}

TEST(NutritionBalanceLayoutTest, TakeSideRunsOutwardFromTheCentre) {
  const std::vector<GeneShare> shares = {{"MTHFR", 2.0, {v("MTHFR")}}, {"NOPE", 1.0, {v("NOPE")}}};
  const auto s = halfBarSegments(shares, BalanceSide::take, 100, 3.0);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_DOUBLE_EQ(s[0].x, 0);
  EXPECT_NEAR(s[0].width, 200.0 / 3 - 2, 1e-9);
  EXPECT_NEAR(s[1].x, s[0].width + 2, 1e-9);
  EXPECT_NEAR(s[1].width, 100.0 / 3 - 2, 1e-9);
  EXPECT_EQ(s[0].color, 0xFF6250D6u);
  EXPECT_EQ(s[1].color, 0xFF9AA5ABu);
  EXPECT_FALSE(s[0].roundOuter);
  EXPECT_TRUE(s[1].roundOuter);
  EXPECT_EQ(s[0].tooltip, "MTHFR · Methylation & one-carbon supply");
  EXPECT_EQ(s[1].tooltip, "NOPE · Other genes");
  EXPECT_EQ(halfBarHit(s, 1), 0u);
  EXPECT_EQ(halfBarHit(s, s[1].x + 1), 1u);
  EXPECT_EQ(halfBarHit(s, 99.5), std::nullopt);
}

TEST(NutritionBalanceLayoutTest, LimitSideIsMirroredAgainstTheCentre) {
  const std::vector<GeneShare> shares = {{"GSTP1", 3.0, {v("GSTP1")}}, {"SOD2", 0.1, {v("SOD2")}}};
  const auto s = halfBarSegments(shares, BalanceSide::limit, 100, 3.0);
  // Full size: the half less its margin; the tiny vote keeps the 3-unit minimum.
  EXPECT_DOUBLE_EQ(s[0].width, 98);
  EXPECT_DOUBLE_EQ(s[0].x, 2);
  EXPECT_DOUBLE_EQ(s[1].width, 3);
  EXPECT_DOUBLE_EQ(s[1].x, 2 - 2 - 3);
  EXPECT_TRUE(halfBarSegments({}, BalanceSide::limit, 100, 1).empty());
}

TEST(NutritionBalanceLayoutTest, StagesPresentEndWithOtherGenes) {
  BalanceItem a{
      "Zinc", {{"NOPE", 1, {v("NOPE")}}, {"SOD2", 1, {v("SOD2")}}}, {{"CYP1A2", 1, {v("CYP1A2")}}}};
  const auto present = stagesPresent({a});
  ASSERT_EQ(present.size(), 3u);
  EXPECT_EQ(present[0], 0);
  EXPECT_EQ(present[1], 3);
  EXPECT_EQ(present[2], std::nullopt);
  EXPECT_TRUE(balanceIsWide(560));
  EXPECT_FALSE(balanceIsWide(559));
  EXPECT_STREQ(tierLabel(SignalTier::single), "Single signal");
}

}  // namespace
}  // namespace ov
