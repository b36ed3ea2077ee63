/*
 * Tests buildGenomeTour, which turns findings and a reference into an ordered list of stops, and
 * tourSentence, which shortens text to its first sentence. A tour opens with totals and a
 * chromosome; trait, rare-letter and shared-spot or two-copies stops follow when the findings
 * supply them, then X and Y. Stops point into the caller's vector, so the findings must stay alive
 * and in place while the stops are used.
 */
#include "app/genome_explorer/genome_tour.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/comma_decimal_locale.h"

namespace ov {
namespace {

using json::Json;

// Holds only chromosomes 1 and X, so the "3.1 billion" and "24" in the expected texts cannot come
// from adding up this reference.
GenomeReference reference() {
  return GenomeReference::fromJson(
      Json::parse(R"({"chromosomes": [{"chrom": "1", "length": 248956422, "bands": []},
                                      {"chrom": "X", "length": 156040895, "bands": []}]})"),
      Json::parse(R"({"genes": {}})"), Json::parse(R"({"reports": {}})"));
}

// The letters are always A/G, which makes the finding genotyped; altCount is set separately. A
// count of 2 therefore yields "Two copies" whatever the letters say.
GenomeFinding typed(const std::string& rsid, const std::string& gene, const std::string& chrom,
                    std::vector<std::pair<std::string, Json>> rows,
                    std::optional<int> altCount = std::nullopt) {
  GenomeFinding f;
  f.rsid = rsid;
  f.gene = gene;
  f.chrom = chrom;
  f.alleles = Alleles{"A", "G"};
  f.altCount = altCount;
  f.rows = std::move(rows);
  return f;
}

TEST(GenomeTourTest, NoGenotypedFindingsNoTour) {
  // Without alleles the finding is not genotyped, and even the opening stop is dropped.
  GenomeFinding untyped;
  untyped.rsid = "rs1";
  untyped.chrom = "1";
  EXPECT_TRUE(buildGenomeTour({untyped}, reference()).empty());
}

TEST(GenomeTourTest, OneSourceWithoutSexChromosomes) {
  const GenomeReference ref = reference();
  const std::vector<GenomeFinding> findings = {
      typed("rs1", "MTHFR", "1", {{"nutrition", Json::object()}}, 2),
      typed("rs2", "MTR", "1", {{"nutrition", Json::object()}}, 2),
      typed("rs3", "MTHFR", "1", {{"nutrition", Json::object()}}, 2)};
  const std::vector<TourStop> stops = buildGenomeTour(findings, ref);
  ASSERT_EQ(stops.size(), 5u);
  EXPECT_EQ(stops[0].title, "3 spots in 3.1 billion letters");
  EXPECT_NE(stops[0].body.find("Your report reads 3 specific spots, spread over 1 of the 24"),
            std::string::npos);
  // 248,956,422 rounds to 249 Mb. MTHFR occurs in two findings but is named once.
  EXPECT_EQ(stops[1].body,
            "3 of your report SNPs sit on chromosome 1, a 249 Mb stretch of DNA. Among its genes: "
            "MTHFR, MTR.");
  // No finding read by two sources; three homozygous ones: the middle one.
  EXPECT_EQ(stops[2].kicker, "Two copies");
  EXPECT_EQ(stops[2].finding, &findings[1]);
  EXPECT_EQ(stops[3].title, "X and Y");
  // Nothing lies on X or Y here, so the stop stays but shows the chromosome without a finding.
  EXPECT_EQ(stops[3].finding, nullptr);
  EXPECT_EQ(stops[3].chromosome, "X");
  EXPECT_TRUE(stops[4].showCoverage);
}

TEST(GenomeTourTest, TraitsRareLettersAndSharedSpots) {
  const GenomeReference ref = reference();
  const std::vector<GenomeFinding> findings = {
      typed("rs1", "ACTN3", "1",
            {{"pinnacor",
              {{"ALLELES", "C/T"},
               {"Allele", "t"},
               {"Super Power Name", "Sprinter"},
               {"Ability Explanation", "Fast muscle fibres.No gap here. Next one."}}}}),
      typed("rs2", "EMPTY", "1", {{"pinnacor", {{"ALLELES", "T/T"}, {"Allele", ""}}}}),
      typed("rs3", "MC1R", "1",
            {{"skincareV2",
              {{"ALLELES", "A/G"},
               {"Bad Allele", "G"},
               {"Prevalence Heterozygous", "12,5%"},
               {"Gene Function", "Pigment."}}}}),
      typed("rs4", "TYR", "X",
            {{"skincareV2",
              {{"ALLELES", "A/G"}, {"Bad Allele", "G"}, {"Prevalence Heterozygous", "0.4 %"}}},
             {"nutrition", Json::object()}}),
      typed("rs5", "ZERO", "1",
            {{"skincareV2",
              {{"ALLELES", "A/G"}, {"Bad Allele", "A"}, {"Prevalence Heterozygous", "0"}}}})};
  const std::vector<TourStop> stops = buildGenomeTour(findings, ref);
  // The five stops of the simple tour, with the shared spot in place of "Two copies", plus the
  // trait and the rare letter.
  ASSERT_EQ(stops.size(), 7u);
  EXPECT_EQ(stops[0].body.find("Your 3 reports read 5 specific spots"),
            stops[0].body.find("Your 3"));
  EXPECT_EQ(stops[2].title, "ACTN3: Sprinter");
  // "fibres.No" does not end the sentence because no space follows the point; "here. " does. C/T
  // against "t" gives one copy, ignoring case.
  EXPECT_EQ(stops[2].body,
            "Fast muscle fibres.No gap here. You carry one copy of the letter your Pinnacor report "
            "looks for.");
  // The smallest share above zero wins: 0.4 beats 12.5, while the 0 of rs5 is passed over.
  EXPECT_EQ(stops[3].title, "TYR: about <1% of people");
  EXPECT_EQ(stops[3].finding, &findings[3]);
  EXPECT_EQ(stops[4].kicker, "One spot, several stories");
  // rs4 is the only finding with rows from two sources, listed in row order.
  EXPECT_NE(stops[4].body.find("read by your Skincare and Nutrition reports"), std::string::npos);
  EXPECT_EQ(stops[5].title, "TYR on chromosome X");
  EXPECT_EQ(stops[5].finding, &findings[3]);
}

// GTK sets LC_NUMERIC from the environment; the shares in the report rows still use a point.
TEST(GenomeTourTest, LessCommonStopUnderCommaDecimalLocale) {
  testing::CommaDecimalLocale german;
  // Skips when the machine has no such locale, as the test would then prove nothing.
  if (!german.active())
    GTEST_SKIP() << testing::CommaDecimalLocale::kMissing;
  // Parsing that followed the locale would stop at the point, read 12.5 as 12 and give "about 12%"
  // where 13% is expected. Comma, point, spaces and a missing percent sign must all be accepted.
  const std::pair<const char*, const char*> cases[] = {
      {"12.5%", "MC1R: about 13% of people"},
      {"12,5 %", "MC1R: about 13% of people"},
      {"0.4", "MC1R: about <1% of people"},
      {" 7 % ", "MC1R: about 7% of people"},
  };
  const GenomeReference ref = reference();
  for (const auto& [share, title] : cases) {
    const std::vector<GenomeFinding> findings = {
        typed("rs3", "MC1R", "1",
              {{"skincareV2",
                {{"ALLELES", "A/G"}, {"Bad Allele", "G"}, {"Prevalence Heterozygous", share}}}})};
    const std::vector<TourStop> stops = buildGenomeTour(findings, ref);
    // Looks the stop up by its kicker, so the test does not depend on its position.
    const auto rare = std::find_if(stops.begin(), stops.end(),
                                   [](const TourStop& s) { return s.kicker == "Less common"; });
    ASSERT_NE(rare, stops.end()) << share;
    EXPECT_EQ(rare->title, title);
  }
}

TEST(GenomeTourTest, FirstSentence) {
  EXPECT_EQ(tourSentence(std::nullopt), "");
  EXPECT_EQ(tourSentence(" Ends here."), "Ends here.");
  EXPECT_EQ(tourSentence("One! Two."), "One!");
  // The search for a sentence end does not pass the line break, so the whole text comes back
  // although "Then." follows.
  EXPECT_EQ(tourSentence("No end on this line\nThen. More."), "No end on this line\nThen. More.");
  const std::string longLine(300, 'w');
  const std::string cut = tourSentence(longLine);
  // Cut to 230 characters, the ellipsis included.
  EXPECT_EQ(cut, std::string(229, 'w') + "…");
}

}  // namespace
}  // namespace ov
