/*
 * Checks how the rows of a fitness report are filed under six traits, how a row's genotype turns
 * into points, and how the sum of points is placed among the sums expected in the population.
 * Small helpers build rows and whole reports as JSON and pass them through `fromJson`, so the
 * tests start from parsed findings. The comparison tests build on the points rule, and the last
 * test pins entries of the fixed tables. No state is shared between the tests.
 */
#include "app/legacy_reports/panels/fitness_traits.h"

#include <gtest/gtest.h>

#include <numeric>

#include "app/legacy_reports/panels/genotype_frequencies.h"

namespace ov {
namespace {

using json::Json;

// The defaults make a row worth one point: genotype AG holds one copy of G. Tests name only the
// fields they care about.
Json row(const std::string& rsid, const std::string& genotype = "AG", const std::string& pep = "G",
         const std::string& benefit = "partial") {
  return {{"rsid", rsid}, {"genotype", genotype}, {"pep", pep}, {"pepBenefit", benefit}};
}

// Sections are a list of pairs, not a map, so that a test can give the same section id twice and
// fix the order.
LegacyReport fitness(const std::vector<std::pair<std::string, Json>>& sections) {
  Json list = Json::array();
  for (const auto& [id, rows] : sections)
    list.push_back({{"id", id}, {"rows", rows}});
  return LegacyReport::fromJson(
      {{"schema", LegacyReport::kSchema}, {"panel", "fitness"}, {"sections", list}});
}

// Keeps the row order and the rsid exactly as written, so the comparisons below also check order,
// stars and blanks.
std::vector<std::string> rsidsOf(const std::vector<LegacyFinding>& rows) {
  std::vector<std::string> out;
  for (const auto& r : rows)
    out.push_back(r.rsid);
  return out;
}

TEST(FitnessTraits, RowsByTrait) {
  const auto none = rowsByTrait(fitness({{"other", Json::array({row("rs12722")})}}));
  // All six traits are present even when nothing matched, which is why the tests can use at()
  // without looking first. The row in section "other" is dropped although its rsid is a known one.
  ASSERT_EQ(none.size(), 6u);
  for (const auto& [trait, rows] : none)
    EXPECT_TRUE(rows.empty());

  const auto byTrait = rowsByTrait(fitness({
      {"metabolism", Json::array({row("rs9939609"), row("rs12722")})},
      {"vo2", Json::array({row("rs4646994"), row("rs12722*"), row("rs1799945")})},
      {"injury", Json::array({row("rs12722*"), row(" rs1800012 ")})},
      {"power", Json::array({row("rs2228059")})},
      {"injury", Json::array({row("rs1800795")})},
  }));
  // The section counts as well as the rsid: the plain rs12722 under metabolism appears neither
  // here nor among the metabolism rows. The starred one appears once, though two sections carry
  // it. Star and blanks do not hinder the match and stay in the result.
  EXPECT_EQ(rsidsOf(byTrait.at(FitnessTrait::tendons)),
            (std::vector<std::string>{"rs12722*", " rs1800012 "}));
  EXPECT_EQ(rsidsOf(byTrait.at(FitnessTrait::endurance)), std::vector<std::string>{"rs4646994"});
  // This row stands in the second "injury" section, so a repeated id must add to the first and not
  // be skipped.
  EXPECT_EQ(rsidsOf(byTrait.at(FitnessTrait::recovery)), std::vector<std::string>{"rs1800795"});
  EXPECT_EQ(rsidsOf(byTrait.at(FitnessTrait::iron)), std::vector<std::string>{"rs1799945"});
  EXPECT_EQ(rsidsOf(byTrait.at(FitnessTrait::metabolism)), std::vector<std::string>{"rs9939609"});
  EXPECT_TRUE(byTrait.at(FitnessTrait::power).empty());
}

TEST(FitnessTraits, PepPoints) {
  struct Case {
    const char* genotype;
    const char* pep;
    int points;
  };
  // One base, single or doubled, scores its copies in the genotype: AG with GG gives 1. Two
  // different bases score 2 for the same pair in either order and otherwise 0, so GG with AG gives
  // 0. Case and outer blanks do not matter; an empty or three-letter pep gives 0.
  const Case cases[] = {
      {"AG", "G", 1},  {"gg", " g ", 2}, {"AA", "G", 0},   {"AG", "GG", 1},
      {"GG", "GG", 2}, {"AG", "AG", 2},  {"GA", "ag", 2},  {"AA", "AG", 0},
      {"GG", "AG", 0}, {"AG", "", 0},    {"AG", "AGT", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pepPoints(c.genotype, c.pep), c.points) << c.genotype << " " << c.pep;
}

TEST(FitnessTraits, WorkedComparison) {
  const auto comparison =
      compareWithPeople({LegacyFinding::fromJson(row("rs1042713", "AG", "G")),
                         LegacyFinding::fromJson(row("rs1050450*", "aa", "A", "full"))});
  ASSERT_TRUE(comparison);
  // One G in AG plus two A in aa make 3, out of two points for each of two rows.
  EXPECT_EQ(comparison->yours, 3);
  EXPECT_EQ(comparison->maxCount, 4);
  EXPECT_EQ(comparison->compared, 2);
  // The shares below 3 add up to 0.8197, and half of the share at 3 is 0.0823; together 0.902,
  // hence 90.
  EXPECT_EQ(comparison->percentile, 90);
  EXPECT_NEAR(comparison->typical, 1.70, 0.005);
  // Shares of people with sums 0 to 4. Weighted by their sums they give the typical value: 0.3292
  // + 0.8160 + 0.4935 + 0.0632 = 1.7019.
  const std::vector<double> expected{0.0825, 0.3292, 0.4080, 0.1645, 0.0158};
  ASSERT_EQ(comparison->distribution.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(comparison->distribution[i], expected[i], 0.0001) << i;
}

TEST(FitnessTraits, TooFewComparableRowsGiveNoComparison) {
  // One comparable row is not enough, so each unusable row is paired with this good one: a result
  // would mean that the other row had been counted.
  const LegacyFinding good = LegacyFinding::fromJson(row("rs1042713"));
  const std::vector<Json> unusable{
      row("rs1042714", "CG", "G", "x"),  // not read
      row("rs35796750"),                 // no population entry
      row("rs1042714", "N/A", "G"),      // genotype not two bases
      row("rs1042714", "C", "G"),
      row("rs1042714", "C/G", "G"),
  };
  EXPECT_FALSE(compareWithPeople({good}));
  for (const auto& other : unusable)
    EXPECT_FALSE(compareWithPeople({good, LegacyFinding::fromJson(other)})) << other.dump();
  EXPECT_FALSE(compareWithPeople({}));
}

TEST(FitnessTraits, PercentileStaysWithinRange) {
  // The lowest and the highest possible counts.
  std::vector<LegacyFinding> highest, lowest;
  for (const char* rsid : {"rs11959820", "rs16139", "rs7732671", "rs1801282"}) {
    // AA with A scores 2 on each of four rows, so the sum is 8, the top of nine possible sums; CC
    // with T scores 0 throughout.
    highest.push_back(LegacyFinding::fromJson(row(rsid, "AA", "A")));
    lowest.push_back(LegacyFinding::fromJson(row(rsid, "CC", "T")));
  }
  for (const auto* rows : {&highest, &lowest}) {
    const auto comparison = compareWithPeople(*rows);
    ASSERT_TRUE(comparison);
    EXPECT_GE(comparison->percentile, 0);
    EXPECT_LE(comparison->percentile, 100);
    EXPECT_EQ(comparison->distribution.size(), 9u);
  }
  // Sum 0: half the share of people with sum 0.
  const auto low = compareWithPeople(lowest);
  EXPECT_EQ(low->yours, 0);
  // Nobody lies below sum 0, so only the half share remains; times 100 for percent, that is a
  // factor of 50.
  EXPECT_EQ(low->percentile, static_cast<int>(std::round(low->distribution[0] * 50)));
}

TEST(FitnessTraits, TablesAsShown) {
  EXPECT_EQ(traitOfRsid("rs4646994"), FitnessTrait::endurance);
  EXPECT_EQ(traitOfRsid("rs1799945"), FitnessTrait::iron);
  EXPECT_EQ(traitOfRsid("rs1801394"), FitnessTrait::metabolism);
  EXPECT_EQ(traitInfo(FitnessTrait::endurance).title, "Endurance & VO2");
  EXPECT_EQ(traitInfo(FitnessTrait::tendons).studies.size(), 2u);
  // ASSERT, because the next lines index up to 7 and must not run on a shorter list.
  ASSERT_EQ(fitnessSpotlights().size(), 8u);
  EXPECT_EQ(fitnessSpotlights()[2].gene, "ACE");
  EXPECT_EQ(fitnessSpotlights()[7].evidence, Evidence::strong);
  const GenotypeShares* shares = genotypeShares("rs9939609");
  ASSERT_NE(shares, nullptr);
  EXPECT_EQ((*shares)[1].genotype, "AT");
  EXPECT_DOUBLE_EQ((*shares)[1].share, 0.47232);
  EXPECT_EQ(genotypeShares("rs7515322"), nullptr);
  for (const char* rsid : {"rs1042713", "rs8111989", "rs328", "rs5443"}) {
    const GenotypeShares* s = genotypeShares(rsid);
    ASSERT_NE(s, nullptr) << rsid;
    // The three genotypes must cover everyone; the tolerance leaves room for rounded figures.
    EXPECT_NEAR((*s)[0].share + (*s)[1].share + (*s)[2].share, 1.0, 0.0001) << rsid;
  }
}

}  // namespace
}  // namespace ov
