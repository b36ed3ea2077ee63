/*
 * Checks the wording of the carrier report without opening a window: headlines, variant lines,
 * gene lists, percentages and status labels. row() and condition() build small findings that go
 * straight into the text functions, so the tests share no state and the order of calls doesn't
 * matter.
 */
#include "app/legacy_reports/panels/carrier_texts.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {
namespace {

using json::Json;

// Genotype AG and low-risk allele A are fixed, which is why the expected variant lines can quote
// them.
LegacyFinding row(const std::string& zygosity, const std::string& gene = "G") {
  return LegacyFinding::fromJson({{"rsid", "rs1"},
                                  {"gene", gene},
                                  {"genotype", "AG"},
                                  {"zygosity", zygosity},
                                  {"lowRiskAllele", "A"}});
}

Condition condition(const std::string& topic, const std::vector<std::string>& zygosities) {
  std::vector<LegacyFinding> rows;
  for (const auto& z : zygosities)
    rows.push_back(row(z));
  return Condition(topic, rows);
}

TEST(CarrierTexts, HeadlinesCountPositiveAndTestedConditions) {
  EXPECT_EQ(carrierHeadline({}),
            "No carrier variants detected in the 0 conditions your chip tested");
  // B has only a no_call row and so isn't counted as tested: 1 of the 2 conditions remains.
  EXPECT_EQ(carrierHeadline({condition("A", {"favorable_hom"}), condition("B", {"no_call"})}),
            "No carrier variants detected in the 1 conditions your chip tested");
  EXPECT_EQ(carrierHeadline({condition("Cystic fibrosis", {"het"}), condition("B", {"no_call"})}),
            "Variant detected for Cystic fibrosis");
  // Conditions are counted, not rows: B has two het rows but adds one to the 3.
  EXPECT_EQ(carrierHeadline({condition("A", {"het"}), condition("B", {"het", "het"}),
                             condition("C", {"unfavorable_hom"})}),
            "Variant detected for 3 conditions");

  const std::vector<DrugTopic> topics{DrugTopic("Warfarin", {row("het")}),
                                      DrugTopic("Caffeine Metabolism", {row("het")}),
                                      DrugTopic("Codeine", {row("favorable_hom")})};
  // Only Warfarin counts. Codeine has no variant, and Caffeine Metabolism is left out of the
  // medicines although its row is het too.
  EXPECT_EQ(mayDifferMedicines(topics), 1);
  EXPECT_EQ(drugHeadline(1), "You may respond differently to 1 medicine or drug groups");
  EXPECT_EQ(drugHeadline(2), "You may respond differently to 2 medicines or drug groups");
  EXPECT_EQ(drugHeadline(0), "No variants found that change how you may respond");
}

TEST(CarrierTexts, RowsGenesAndChances) {
  EXPECT_EQ(variantDetail(row("no_call")), "not tested by your chip");
  // A hemizygous reading gets the same text as no_call, and its genotype isn't quoted.
  EXPECT_EQ(variantDetail(row("favorable_hemi")), "not tested by your chip");
  EXPECT_EQ(variantDetail(row("favorable_hom")), "your genotype AG · typical allele A");
  EXPECT_EQ(variantDetail(row("het")), "your genotype AG · typical allele A · one variant copy");
  EXPECT_EQ(variantDetail(row("unfavorable_hom")),
            "your genotype AG · typical allele A · two variant copies");

  // The blank is trimmed and CTFR is shown as CFTR; the no_call row counts in the total but not as
  // read.
  EXPECT_EQ(conditionReadLine(Condition("T", {row("het", " CTFR"), row("no_call")})),
            "CFTR · 1 of 2 variants read");
  EXPECT_EQ(conditionReadLine(Condition("T", {row("het")})), "G · 1 of 1 variant read");

  // TPMP is shown as TPMT and then listed once, intergenic and blank genes are dropped, and the
  // rest keep the order in which they first appear.
  EXPECT_EQ(
      drugGenesLine(DrugTopic("T", {row("het", "TPMP"), row("het", "intergenic"), row("het", " "),
                                    row("het", "TPMT"), row("het", "NUDT15")})),
      "TPMT, NUDT15");
  EXPECT_EQ(drugGenesLine(DrugTopic("T", {row("het", "intergenic"), row("het", "")})), "");

  EXPECT_EQ(chancePercent(0.25), "25%");
  // 0.5% is rounded up, so a small chance doesn't read as 0%.
  EXPECT_EQ(chancePercent(0.005), "1%");
  EXPECT_EQ(chancePercent(1), "100%");
  EXPECT_EQ(carrierStatusSpec(CarrierStatus::carrier).label, "Carrier variant detected");
  EXPECT_EQ(carrierStatusSpec(CarrierStatus::carrier).color, report_colors::amber);
  EXPECT_EQ(drugStatusSpec(DrugStatus::typical).label, "Typical response expected");
}

}  // namespace
}  // namespace ov
