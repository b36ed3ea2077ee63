/*
 * Checks the wording made from dentistry results: the overview badge and headline, the pull
 * figures, the allele note, SNP labels and the effect summary. Balances are written out directly
 * to pin the limits, while label tests parse a report and group its rows with snpsOf() first.
 */
#include "app/legacy_reports/panels/dentistry_texts.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/widgets/report_palette.h"

namespace ov {
namespace {

using json::Json;

// Given fields replace the defaults, and the allele fields have none, so an empty object stands
// for a row without any allele information.
LegacyFinding finding(const Json& fields) {
  Json object{{"rsid", "rs1"}, {"gene", "AMELX"}, {"genotype", "AG"}};
  object.update(fields);
  return LegacyFinding::fromJson(object);
}

TEST(DentistryTexts, LeanAndHeadline) {
  struct Case {
    Balance balance;
    std::string badge;
    std::string headline;
  };
  // The first two numbers are risk and protective pull. A gap of 2, as in 2.5 against 0.5, leans
  // to one side, while a gap of 1.5 still counts as balanced. Nothing read takes precedence over a
  // balance of 0 to 0.
  const std::vector<Case> cases{
      {{0, 0, 0, 4}, "Not in your data", "Not enough of these genes were in your data"},
      {{2.5, 0.5, 3, 3}, "Leans to risk", "Your genes lean toward higher cavity risk"},
      {{1, 3, 3, 3}, "Leans protective", "Your genes lean toward lower cavity risk"},
      {{1.5, 0, 2, 3}, "Balanced", "Your risk and protective variants roughly balance"},
      {{0, 1.5, 2, 3}, "Balanced", "Your risk and protective variants roughly balance"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cariesOverviewSpec(c.balance).label, c.badge);
    EXPECT_EQ(cariesHeadline(c.balance), c.headline);
  }
}

TEST(DentistryTexts, PullsForDisplayAndScreenReaders) {
  EXPECT_EQ(formatPull(1.5), "1.5");
  EXPECT_EQ(formatPull(2), "2");
  EXPECT_EQ(formatPull(0), "0");
  // The spoken form has a fixed decimal, so 2 becomes "2.0", while the displayed form drops it.
  EXPECT_EQ(spokenPull(1.5), "1.5");
  EXPECT_EQ(spokenPull(2), "2.0");
  EXPECT_EQ(spokenPull(0), "0.0");
  // The balance holds risk first, but the sentence names protective first, so 1 and 0.5 appear in
  // swapped order. Matching the start alone leaves the rest of the wording open.
  EXPECT_TRUE(pullLine({1, 0.5, 3, 4})
                  .starts_with("Protective pull 0.5 · risk pull 1, from 3 of 4 genes read. Two"));
  EXPECT_TRUE(pullLine({0, 0, 0, 2}).starts_with("Protective pull 0 · risk pull 0, from 0 of 2 "));
}

TEST(DentistryTexts, AlleleDefinition) {
  struct Case {
    Json fields;
    std::string note;
  };
  // One letter is called an allele and two letters a genotype, after trimming spaces.
  // "heterozygote" replaces the whole note, dropping even the risk genotype TT. "N/A" and empty
  // values are left out, and the note begins with a space so it can follow other text directly.
  const std::vector<Case> cases{
      {{{"riskAllele", " T "}, {"protectiveAllele", "CC"}},
       " (risk allele T, protective genotype CC)"},
      {{{"riskAllele", "TT"}, {"protectiveAllele", "heterozygote"}}, " (studied: heterozygotes)"},
      {{{"riskAllele", "N/A"}, {"protectiveAllele", "G"}}, " (protective allele G)"},
      {{{"riskAllele", "AG"}}, " (risk genotype AG)"},
      {{{"riskAllele", ""}, {"protectiveAllele", "N/A"}}, ""},
      {Json::object(), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dentistryDefinition(finding(c.fields)), c.note) << c.fields.dump();
}

TEST(DentistryTexts, SnpLabelsSegmentsAndGenotype) {
  // Six rows make five SNPs, because rs5 and rs5* are merged.
  const auto report = LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"sections",
        Json::array({Json{
            {"id", "caries"},
            {"rows",
             Json::array(
                 {Json{{"rsid", "rs1"}, {"effect", "risk"}, {"riskStrength", "partial"}},
                  Json{{"rsid", "rs2"},
                       {"effect", "mixed"},
                       {"riskStrength", "partial"},
                       {"protectiveStrength", "partial"}},
                  Json{{"rsid", "rs3"}, {"effect", "protective"}, {"protectiveStrength", "full"}},
                  Json{{"rsid", "rs4"}, {"genotype", "N/A"}},
                  Json{{"rsid", "rs5"}, {"genotype", "A"}, {"hemizygous", true}},
                  Json{{"rsid", "rs5*"}, {"genotype", "A"}}})}}})}});
  const auto snps = snpsOf(report);
  EXPECT_EQ(cariesSnpLabel(snps[0]), "One risk copy (smaller effect)");
  EXPECT_EQ(cariesEffectSpec(snps[0].effect()).color, report_colors::red);
  // Partial strength adds "smaller effect" to the risk label of rs1, but the mixed label stays the
  // same although both its strengths are partial.
  EXPECT_EQ(cariesSnpLabel(snps[1]), "Risk and protective");
  EXPECT_EQ(cariesSnpLabel(snps[2]), "Protective");
  EXPECT_EQ(cariesGenotypeLine(snps[3]), "Your genotype: not in your data");
  EXPECT_EQ(cariesGenotypeLine(snps[4]), "Your genotype: A (one X chromosome) · imputed");
  const auto segments = effectSegments(snps);
  // rs5 has a genotype but no effect, so it is counted with rs4 as not in the data. Typical is
  // still named with 0.
  EXPECT_EQ(effectSegmentsLabel(segments),
            "Risk variant 1, Protective 1, Risk and protective 1, Typical 0, Not in your data 2");
}

}  // namespace
}  // namespace ov
