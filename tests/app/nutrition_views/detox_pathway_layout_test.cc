#include "app/legacy_reports/panels/detox_pathway_layout.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(DetoxPathwayLayoutTest, NoStatusesAndNothingLockedShowsNoStage) {
  EXPECT_TRUE(pathwayChips({}, {}, {}, LockedTap::none).empty());
  EXPECT_EQ(pathwayLegend(false, false).size(), 3u);
}

TEST(DetoxPathwayLayoutTest, StagesKeepTableOrderAndSkipEmptyOnes) {
  const auto stages = pathwayChips({{"MTHFR", GeneStatus::variant},
                                    {"GSTP1", GeneStatus::typical},
                                    {"CBS", GeneStatus::notRead},
                                    {"UNKNOWN1", GeneStatus::variant}},
                                   {}, {}, LockedTap::none);
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0].stage, 2);
  EXPECT_EQ(stages[1].stage, 4);
  ASSERT_EQ(stages[1].chips.size(), 2u);
  EXPECT_EQ(stages[1].chips[0].gene, "MTHFR");
  EXPECT_TRUE(stages[1].chips[0].emphasised);
  EXPECT_EQ(stages[1].chips[0].spokenLabel, "MTHFR: Variant found");
  EXPECT_EQ(stages[1].chips[1].gene, "CBS");
  EXPECT_FALSE(stages[1].chips[1].emphasised);
  EXPECT_EQ(stages[0].chips[0].look, ChipLook::typical);
}

TEST(DetoxPathwayLayoutTest, LockedChipsCountsAndTaps) {
  const std::map<std::string, std::int64_t> counts = {{"CBS", 1}, {"NAT1", 2}};
  const auto withTap = pathwayChips({{"CBS", GeneStatus::variant}}, {"CBS", "NAT1", "SOD2"}, counts,
                                    LockedTap::offered);
  ASSERT_EQ(withTap.size(), 3u);  // Phase II, antioxidants, methylation
  const PathwayChip& nat1 = withTap[0].chips[0];
  EXPECT_EQ(nat1.look, ChipLook::locked);
  EXPECT_FALSE(nat1.emphasised);
  EXPECT_TRUE(nat1.tappable);
  EXPECT_EQ(nat1.moreVariants, 2);
  EXPECT_EQ(nat1.extraText, "2 more variants for you in the full Nutrition panel");
  EXPECT_EQ(nat1.spokenLabel,
            "NAT1: In the full Nutrition panel; 2 more variants for you in the full Nutrition "
            "panel");
  // Both in statuses and locked: drawn by its status.
  const PathwayChip& cbs = withTap[2].chips[0];
  EXPECT_EQ(cbs.look, ChipLook::variant);
  EXPECT_EQ(cbs.extraText, "1 more variant for you in the full Nutrition panel");

  const auto withoutTap =
      pathwayChips({{"CBS", GeneStatus::variant}}, {"NAT1"}, counts, LockedTap::none);
  EXPECT_FALSE(withoutTap[0].chips[0].tappable);
  EXPECT_TRUE(withoutTap[1].chips[0].tappable);
}

TEST(DetoxPathwayLayoutTest, ArrangementBreaksAt760) {
  EXPECT_EQ(pathwayArrangement(759), PathwayArrangement::column);
  EXPECT_EQ(pathwayArrangement(760), PathwayArrangement::row);
}

TEST(DetoxPathwayLayoutTest, LegendAddsLockedAndBadgeEntries) {
  const auto legend = pathwayLegend(true, true);
  ASSERT_EQ(legend.size(), 5u);
  EXPECT_EQ(legend[0].label, "Variant found");
  EXPECT_EQ(legend[3].label, "In the full Nutrition panel");
  EXPECT_TRUE(legend[4].moreBadge);
  EXPECT_EQ(legend[4].label, "More of your variants in the full Nutrition panel");
}

}  // namespace
}  // namespace ov
