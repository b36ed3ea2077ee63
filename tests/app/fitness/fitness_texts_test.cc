/*
 * Pins the texts and small calculations behind the fitness view without creating a widget: tick
 * and bar geometry, meter labels, the tendon sentences, the ranking of traits and the spotlight
 * lookup. Comparisons come mostly from one helper with fixed counts, so each case varies only the
 * number under test. The edge cases matter most here: zero widths and maxima, ties, missing
 * comparisons and the turn at the 40th percentile.
 */
#include "app/legacy_reports/panels/fitness_texts.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

// Builds a comparison by hand with 3 copies carried. The number of genes follows from the maximum
// at two copies a gene, so the default of 4 gives the "2 genes" in the captions.
TraitComparison comparison(int percentile, double typical = 2, int maxCount = 4) {
  TraitComparison c;
  c.percentile = percentile;
  c.typical = typical;
  c.maxCount = maxCount;
  c.yours = 3;
  c.compared = maxCount / 2;
  return c;
}

// The tick is centred on typical / maxCount of the width and then held between 0 and width - tick.
// For 1.7 of 4 on 200 points the centre is 85, and half a tick of 2.4 less gives 83.8. For 5 of 4
// on 100 the centre would be 125, so the tick stops at 97.
TEST(FitnessTexts, TypicalTickStaysOnTheBar) {
  struct Case {
    double typical;
    int maxCount;
    double width;
    double tick;
    double left;
  };
  const Case cases[] = {
      {2, 4, 100, 3, 48.5},  // centred on the share
      {0, 4, 100, 3, 0},     // held at the left edge
      {4, 4, 100, 3, 97},    // held at the right edge
      {5, 4, 100, 3, 97},    // shares above 1 too
      {2, 4, 2, 3, 0},       // narrower than the tick: no inverted range
      {2, 4, 0, 3, 0},       // not laid out yet
      {1.7, 4, 200, 2.4, 83.8},
  };
  for (const auto& c : cases) {
    const auto left = typicalTickLeft(comparison(50, c.typical, c.maxCount), c.width, c.tick);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(*left, c.left, 1e-9) << c.typical << " of " << c.maxCount << " on " << c.width;
  }
  // A maximum of 0 has no share to mark, so there is no tick; a width of 0 still gives one at 0.
  EXPECT_FALSE(typicalTickLeft(comparison(50, 0, 0), 100, 3).has_value());
}

TEST(FitnessTexts, MeterTexts) {
  SectionScore none;
  EXPECT_EQ(meterValueText(none, std::nullopt), "not read");
  EXPECT_EQ(meterSpokenLabel("Iron", none, std::nullopt), "Iron: not read");
  EXPECT_EQ(meterFillWidth(none.percent(), 200), 0);
  // Three of the five rows were read, so the score is (1 + 0.5) / 3 = 50%. The two unread rows
  // appear in the counts but do not lower it.
  const SectionScore some{.full = 1, .partial = 1, .none = 1, .notRead = 2};
  EXPECT_EQ(meterValueText(some, std::nullopt), "50%");
  // Once there is a comparison it replaces the percentage in the visible text, while the spoken
  // label gives both.
  EXPECT_EQ(meterValueText(some, comparison(62)), "more than 62% of people");
  EXPECT_EQ(meterSpokenLabel("Iron", some, comparison(62)),
            "Iron: 50 percent, more than 62 percent of people");
  EXPECT_EQ(meterCountsLine(some), "1 full · 1 partial · 1 none · 2 not in your data");
  // The "not in your data" part is dropped at zero, whereas the other three counts are written
  // even when they are 0.
  EXPECT_EQ(meterCountsLine({.full = 2}), "2 full · 0 partial · 0 none");
  EXPECT_EQ(meterFillWidth(some.percent(), 200), 100);
  EXPECT_EQ(benefitSegmentsLabel("Iron", some),
            "Iron: Full benefit 1, Partial 1, No PEP 1, Not in your data 2");
}

TEST(FitnessTexts, DistributionBarsAndCaption) {
  EXPECT_EQ(distributionTop({}), 0);
  // The arguments are the share, the largest share, the least height and the height to add at the
  // top share. A largest share of 0 yields the least height instead of a division by zero; 0.2 of
  // 0.4 gives 4 + 0.5 * 60 = 34.
  EXPECT_EQ(distributionBarHeight(0.2, 0, 4, 60), 4);
  EXPECT_EQ(distributionBarHeight(0.2, 0.4, 4, 60), 34);
  EXPECT_EQ(distributionBarHeight(0.4, 0.4, 2, 28), 30);
  TraitComparison c = comparison(90, 1.7, 4);
  EXPECT_EQ(distributionCaption(c),
            "How many PEP copies people carry across these 2 genes (0 to 4). You: 3 (teal), more "
            "than 90% of people; a typical person carries about 1.7.");
  EXPECT_EQ(distributionSpokenLabel(c),
            "Distribution of performance variants among people; yours: 3 of 4");
}

TEST(FitnessTexts, TendonSentencesTurnAtForty) {
  EXPECT_EQ(tendonSentence(comparison(39)),
            "You carry fewer of the protective tendon and ligament variants than most people "
            "(more than 39% of people).");
  EXPECT_EQ(tendonLeadIn(comparison(39)), "Practices that matter even more for you:");
  EXPECT_EQ(tendonSentence(comparison(40)),
            "You carry as many or more of the protective tendon and ligament variants than most "
            "people (more than 40% of people).");
  EXPECT_EQ(tendonLeadIn(comparison(40)),
            "Practices that protect tendons and ligaments for everyone:");
  // Without a comparison the neutral lead-in is used, the same as from 40 upwards.
  EXPECT_EQ(tendonLeadIn(std::nullopt),
            "Practices that protect tendons and ligaments for everyone:");
  EXPECT_EQ(tendonPractices().size(), 4u);
}

TEST(FitnessTexts, RankingKeepsTraitOrderOnTies) {
  std::vector<TraitResult> results(6);
  for (std::size_t i = 0; i < results.size(); ++i)
    results[i].trait = kFitnessTraits[i];
  // No result has a comparison yet, so the ranking is empty and the headline says so.
  EXPECT_EQ(profileHeadline(rankedTraits(results)), "Not enough of these genes were in your data");
  results[1].comparison = comparison(40);  // endurance
  results[4].comparison = comparison(70);  // metabolism
  results[5].comparison = comparison(40);  // iron
  const auto ranked = rankedTraits(results);
  // Traits without a comparison are left out and the highest percentile comes first. Endurance and
  // iron tie at 40 and keep the order of kFitnessTraits, which also makes iron, the last one, the
  // trait with the fewest variants.
  EXPECT_EQ(ranked, (std::vector<FitnessTrait>{FitnessTrait::metabolism, FitnessTrait::endurance,
                                               FitnessTrait::iron}));
  EXPECT_EQ(profileHeadline(ranked), "Strongest: Metabolism & body composition");
  EXPECT_EQ(fewestLine(ranked), "Fewest performance variants: Iron");
  // A single ranked trait is already the strongest, so no "fewest" line is made for it.
  EXPECT_FALSE(fewestLine({FitnessTrait::iron}).has_value());
}

TEST(FitnessTexts, RowTexts) {
  EXPECT_EQ(formatGenotypeShare(9.5), "9.5");
  EXPECT_EQ(formatGenotypeShare(23.4), "23");
  // The format is chosen before rounding: 9.96 is still below ten and keeps its decimal as "10.0",
  // while 10.4 becomes "10".
  EXPECT_EQ(formatGenotypeShare(9.96), "10.0");
  EXPECT_EQ(formatGenotypeShare(10.4), "10");
  EXPECT_EQ(pepPhrase(PepKind::perCopy, "G"), "each copy of G helps");
  EXPECT_EQ(pepPhrase(PepKind::needsBoth, "GG"), "both copies (GG) needed");
  EXPECT_EQ(pepPhrase(PepKind::heterozygote, "AG"), "benefit in AG heterozygotes");

  auto finding = LegacyFinding::fromJson(Json{{"rsid", "rs5*"},
                                              {"genotype", "N/A"},
                                              {"pep", "A"},
                                              {"variant", "N/A"},
                                              {"pepCopies", 1.9},
                                              {"genotypeFrequencyPct", "12"}});
  EXPECT_EQ(fitnessGenotypeText(finding),
            "Your genotype: not in your data · PEP: each copy of A helps");
  EXPECT_EQ(rsidWithVariant(finding), "rs5");
  // A fractional count is cut, not rounded: 1.9 copies read as 1.
  EXPECT_EQ(pepCopiesOf(finding), 1);
  // A share written as text is not a number: no share is shown.
  EXPECT_FALSE(genotypeShareOf(finding).has_value());
  // The variant and the benefit are changed in the raw JSON, the genotype in the parsed member.
  // The text functions read each from that place at call time, so changing the other copy would
  // not show.
  finding.raw["variant"] = "K153R";
  EXPECT_EQ(rsidWithVariant(finding), "rs5 · K153R");
  EXPECT_EQ(spotlightBadgeText(finding), "Not in your data");
  finding.raw["pepBenefit"] = "partial";
  finding.genotype = "AG";
  EXPECT_EQ(spotlightBadgeText(finding), "Partial · AG");
}

// Blanks and the imputed star around an rsid are ignored, so " rs9939609* " and "rs9939609" are
// the same gene and the earlier row, AT, wins over TT.
TEST(FitnessTexts, SpotlightsTakeTheFirstRowOfTheirRsid) {
  const auto report = LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema},
       {"sections",
        Json::array(
            {Json{{"id", "other"},
                  {"rows", Json::array({Json{{"rsid", " rs9939609* "}, {"genotype", "AT"}},
                                        Json{{"rsid", "rs9939609"}, {"genotype", "TT"}},
                                        Json{{"rsid", "rs12722"}, {"genotype", "CC"}}})}}})}});
  const auto matches = spotlightMatches(report);
  ASSERT_EQ(matches.size(), 2u);
  // Table order, not report order.
  EXPECT_EQ(matches[0].spotlight->gene, "COL5A1");
  EXPECT_EQ(matches[1].spotlight->gene, "FTO");
  EXPECT_EQ(matches[1].row.genotype, "AT");
}

}  // namespace
}  // namespace ov
