#include "app/legacy_reports/panels/nutrition_view_texts.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

NutriVariant variant(const Json& row) {
  return NutriVariant(LegacyFinding::fromJson(row));
}

TEST(NutritionViewTextsTest, UsersShareHasTwoDecimalsOrStaysAsGiven) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"7", "7.00% of Orvanta users share this genotype"},
      {"12.5", "12.50% of Orvanta users share this genotype"},
      {" 3.456 %", "3.46% of Orvanta users share this genotype"},
      {"about half", "about half of Orvanta users share this genotype"},
      {"N/A", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [freq, text] : cases)
    EXPECT_EQ(usersShareText(variant({{"gene", "X"}, {"genotypeFreq", freq}})), text) << freq;
  EXPECT_EQ(usersShareText(variant({{"gene", "X"}})), std::nullopt);
  EXPECT_EQ(pct2("0.125"), "0.13%");
}

TEST(NutritionViewTextsTest, PopulationNoteAndGnomadLine) {
  struct Case {
    Json freq;
    bool unusual;
    std::string note;
    std::string line;
  };
  const Case cases[] = {
      {0.4, false, "about under 1% of people have this genotype (uncommon)",
       "In gnomAD, about under 1% of people have this genotype (uncommon), so it counts a little "
       "more in your summary."},
      {42.5, false, "about 43% of people have this genotype (common)",
       "In gnomAD, about 43% of people have this genotype (common), so it counts a little less "
       "in your summary."},
      {12.5, false, "about 13% of people have this genotype",
       "In gnomAD, about 13% of people have this genotype."},
      {0.4, true, "about under 1% of people have this genotype",
       "In gnomAD, about under 1% of people have this genotype."},
      {nullptr, false, "", ""},
  };
  for (const auto& c : cases) {
    Json row = {{"gene", "MTHFR"}, {"unusualCall", c.unusual}};
    if (!c.freq.is_null())
      row["genotypeFreqPct"] = c.freq;
    const auto v = variant(row);
    EXPECT_EQ(freqNote(v), c.note) << c.freq;
    EXPECT_EQ(gnomadLine(v), c.line) << c.freq;
  }
}

TEST(NutritionViewTextsTest, GenotypeLineMarksHemizygousAndImputedRows) {
  EXPECT_EQ(genotypeLine(
                variant({{"rsid", "rs1*"}, {"genotype", "A"}, {"zygosity", "unfavorable_hemi"}})),
            "Your genotype: A (one X chromosome) · imputed");
  EXPECT_EQ(genotypeLine(variant({{"rsid", "rs1"}, {"genotype", "N/A"}})),
            "Your genotype: not read");
}

TEST(NutritionViewTextsTest, SourceLineNamesGenesAndVariantCounts) {
  auto v = [](const char* gene, bool unusual = false) {
    return variant({{"gene", gene}, {"unusualCall", unusual}});
  };
  const std::pair<std::vector<NutriVariant>, std::string> cases[] = {
      {{v("GSTP1")}, "From GSTP1"},
      {{v("MTHFR"), v("MTHFR")}, "From MTHFR (2 variants)"},
      {{v("GSTP1"), v("NAT2")}, "2 genes: GSTP1, NAT2"},
      {{v("GSTP1"), v("NAT2"), v("SOD2"), v("NAT2")}, "3 genes (4 variants): GSTP1, NAT2, SOD2"},
  };
  for (const auto& [variants, line] : cases) {
    AdviceItem item{"Zinc", 1, variants};
    EXPECT_EQ(sourceLine(item), line);
    EXPECT_FALSE(unusualOnly(item));
  }
  EXPECT_TRUE(unusualOnly(AdviceItem{"Zinc", 1, {v("A", true), v("B", true)}}));
  EXPECT_FALSE(unusualOnly(AdviceItem{"Zinc", 1, {v("A", true), v("B")}}));
  EXPECT_EQ(mixedSourceLine(MixedItem{"Iron", {v("A"), v("B"), v("A")}, {v("C")}}),
            "Suggested by A, B · limit per C");
}

TEST(NutritionViewTextsTest, StrengthBarOpacity) {
  EXPECT_DOUBLE_EQ(adviceBarOpacity(2), 0.675);
  EXPECT_DOUBLE_EQ(adviceBarOpacity(0), 0.35);
  EXPECT_DOUBLE_EQ(adviceBarOpacity(9), 1.0);
  EXPECT_DOUBLE_EQ(adviceBarOpacity(-1), 0.35);
}

TEST(NutritionViewTextsTest, SummaryTexts) {
  const std::vector<NutriVariant> none;
  EXPECT_EQ(summaryHeadline(none), "No variants found in the genes checked");
  EXPECT_EQ(summarySubLine(none, {}, 0), "Variants found across 0 areas.");

  const std::vector<NutriVariant> one = {variant({{"gene", "MTHFR"}})};
  EXPECT_EQ(summaryHeadline(one), "1 variants in 1 genes");

  const std::vector<NutriVariant> three = {
      variant({{"gene", "MTHFR"}, {"zygosity", "unfavorable_hom"}}),
      variant({{"gene", "MTHFR"}, {"copies", 1}}), variant({{"gene", "GSTP1"}, {"copies", 2}})};
  EXPECT_EQ(summaryHeadline(three), "3 variants in 2 genes");
  EXPECT_EQ(summarySubLine(three, {40, 12, 0}, 4),
            "40 SNPs checked across 4 areas: 2 with two copies, 1 with one, 12 typical.");
  EXPECT_EQ(summarySubLine(three, {40, 12, 3}, 4),
            "40 SNPs checked across 4 areas: 2 with two copies, 1 with one, 12 typical, 3 not in "
            "your data.");
  EXPECT_EQ(barSpokenLabel({{{"Two copies", 0, ""}, 2}, {{"One copy", 0, ""}, 1}}),
            "Two copies 2, One copy 1");
}

TEST(NutritionViewTextsTest, AreaCountLine) {
  NutriCategory c;
  c.checked = 40;
  c.variantCount = 1;
  c.typical = 12;
  EXPECT_EQ(areaCountLine(c), "1 variant · 12 typical (of 40)");
  c.variantCount = 3;
  c.notRead = 2;
  EXPECT_EQ(areaCountLine(c), "3 variants · 12 typical · 2 not in your data (of 40)");
}

TEST(NutritionViewTextsTest, LockedGenesFollowTheStagesAndSkipKnownGenes) {
  const auto all = lockedGenes({});
  ASSERT_EQ(all.size(), 42u);
  EXPECT_EQ(all.front(), "CYP1A1");
  EXPECT_EQ(all.back(), "ACAT2");
  const auto some = lockedGenes({{"CYP1A1", GeneStatus::notRead}, {"MTHFR", GeneStatus::variant}});
  EXPECT_EQ(some.size(), 40u);
  EXPECT_EQ(some.front(), "CYP1A2");
  EXPECT_EQ(std::count(some.begin(), some.end(), "MTHFR"), 0);
}

TEST(NutritionViewTextsTest, UpgradeLinkExtendsOnlyTheSourceParameter) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://store.example/p/omnivex?src=app_detox_upgrade",
       "https://store.example/p/omnivex?src=app_detox_upgrade_card"},
      {"https://store.example/p?id=7&src=app_detox_upgrade&x=a%20b#top",
       "https://store.example/p?id=7&src=app_detox_upgrade_card&x=a%20b#top"},
      {"https://store.example/omnivex_nutrition_report_description.php",
       "https://store.example/omnivex_nutrition_report_description.php"},
      {"https://store.example/p?id=7&source=x", "https://store.example/p?id=7&source=x"},
      {"https://store.example/p?src=a%20b", "https://store.example/p?src=a%20b_card"},
  };
  for (const auto& [url, expected] : cases)
    EXPECT_EQ(upgradeLink(url, "card"), expected) << url;
  EXPECT_EQ(upgradeLink("https://s.example/?src=x", "locked_gene"),
            "https://s.example/?src=x_locked_gene");
}

TEST(NutritionViewTextsTest, PromotionTexts) {
  Upsell u;
  u.fullChecked = 120;
  u.fullGenes = 64;
  u.extraChecked = 102;
  u.extraGenes = 52;
  u.extraVariants = 3;
  u.extraVariantGenes = 2;
  EXPECT_EQ(promotionHeadline(u),
            "The Omnivex Nutrition Report checks 102 more SNPs in 52 more genes");
  u.extraVariants = 4;
  EXPECT_EQ(promotionHeadline(u),
            "For you, the Omnivex Nutrition Report finds 4 more variants in 2 more genes");
  EXPECT_EQ(promotionBody(u, 0).rfind("120 SNPs in 64 genes, plus neurotransmitter", 0), 0u);
  EXPECT_EQ(promotionBody(u, 5).rfind(
                "120 SNPs in 64 genes, including the 5 locked genes in the pathway below, plus", 0),
            0u);
  EXPECT_EQ(lockedGeneText("CBS", 1),
            "Your CBS result is in the Omnivex Nutrition Report: 1 variant for you in this gene, "
            "with what each one means and supplement and food suggestions.");
  EXPECT_EQ(lockedGeneText("CBS", 2),
            "Your CBS result is in the Omnivex Nutrition Report: 2 variants for you in this gene, "
            "with what each one means and supplement and food suggestions.");
  EXPECT_EQ(
      lockedGeneText("NAT1", 0),
      "Your NAT1 result is in the Omnivex Nutrition Report, with what it means and supplement "
      "and food suggestions. The free Detox panel only covers part of this pathway.");
}

TEST(NutritionViewTextsTest, BalanceVariantLine) {
  const auto hemi =
      variant({{"rsid", "rs5*"}, {"gene", "MAO-A"}, {"zygosity", "unfavorable_hemi"}});
  EXPECT_EQ(variantLine(hemi, NutritionPanel::nutrition), "rs5 · one X copy");
  const auto common = variant({{"rsid", "rs1"},
                               {"gene", "MTHFR"},
                               {"copies", 2},
                               {"unusualCall", true},
                               {"genotypeFreqPct", 42.5}});
  EXPECT_EQ(variantLine(common, NutritionPanel::nutrition),
            "rs1 · two copies · unusual call · about 43% of people have this genotype");
  EXPECT_EQ(variantLine(common, NutritionPanel::detox), "rs1 · two copies · unusual call");
}

TEST(NutritionViewTextsTest, BalanceRowLabelNamesScoresAndGenes) {
  const auto v = variant({{"gene", "GSTP1"}, {"copies", 1}});
  BalanceItem item{"Zinc", {{"GSTP1", 1.25, {v}}, {"NAT2", 1.0, {v}}}, {{"SOD2", 0.75, {v}}}};
  EXPECT_EQ(balanceRowLabel(item), "Zinc: consider 2.3, be careful 0.8, from GSTP1, NAT2, SOD2");
  EXPECT_EQ(stageName(std::nullopt), "Other genes");
  EXPECT_EQ(stageName(4), "Methylation & one-carbon supply");
}

}  // namespace
}  // namespace ov
