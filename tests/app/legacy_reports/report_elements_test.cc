#include <gtest/gtest.h>

#include "app/legacy_reports/widgets/highlight_runs.h"
#include "app/legacy_reports/widgets/report_texts.h"
#include "app/legacy_reports/widgets/segmented_bar_layout.h"

namespace ov {
namespace {

BarSegment segment(std::int64_t count, std::uint32_t color) {
  return {{"", color, ""}, count};
}

TEST(ReportElementsTest, BarPartsShareTheWidthLessGaps) {
  auto parts = segmentedBarParts({segment(3, 1), segment(0, 2), segment(1, 3)}, 102, 1.0);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_DOUBLE_EQ(parts[0].x, 0);
  EXPECT_DOUBLE_EQ(parts[0].width, 75);
  EXPECT_EQ(parts[0].color, 1u);
  EXPECT_DOUBLE_EQ(parts[1].x, 77);
  EXPECT_DOUBLE_EQ(parts[1].width, 25);
  EXPECT_EQ(parts[1].color, 3u);

  EXPECT_TRUE(segmentedBarParts({segment(0, 1), segment(0, 2)}, 100, 1.0).empty());
  EXPECT_TRUE(segmentedBarParts({segment(1, 1), segment(1, 2)}, 100, 0.01).empty());
  auto half = segmentedBarParts({segment(1, 1)}, 100, 0.5);
  ASSERT_EQ(half.size(), 1u);
  EXPECT_DOUBLE_EQ(half[0].width, 50);
}

TEST(ReportElementsTest, BarGrowsWithAnEaseOutCubic) {
  EXPECT_DOUBLE_EQ(segmentedBarProgress(0), 0);
  EXPECT_DOUBLE_EQ(segmentedBarProgress(350), 0.875);
  EXPECT_DOUBLE_EQ(segmentedBarProgress(700), 1);
  EXPECT_DOUBLE_EQ(segmentedBarProgress(5000), 1);
}

TEST(ReportElementsTest, HighlightRunsKeepTheOriginalText) {
  struct Case {
    std::string text;
    std::string query;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"BRCA1 and BRCA2",
       "brca",
       {{"BRCA", true}, {"1 and ", false}, {"BRCA", true}, {"2", false}}},
      {"BRCA1 and BRCA2", "brca 2", {{"BRCA", true}, {"1 and ", false}, {"BRCA2", true}}},
      {"abcd", "abc bcd", {{"abcd", true}}},
      {"aaa", "aa", {{"aaa", true}}},
      {"nothing", "zz", {{"nothing", false}}},
      {"plain", "", {{"plain", false}}},
      {"", "x", {{"", false}}},
      // "İ" lower-cases to two code points; the whole letter is marked, never half of it.
      {"İstanbul İzmir", "i̇z", {{"İstanbul ", false}, {"İz", true}, {"mir", false}}},
      {"xİx", "i", {{"x", false}, {"İ", true}, {"x", false}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(highlightRuns(c.text, ReportQuery(c.query)), c.runs) << c.text << " / " << c.query;
  }
}

TEST(ReportElementsTest, PipsTextAndCitationLinks) {
  EXPECT_EQ(allelePipsText(0, 2, "risk allele"), "0 of 2 copies of the risk allele");
  EXPECT_EQ(allelePipsText(1, 1, "variant allele"), "1 of 1 copy of the variant allele");
  EXPECT_EQ(allelePipsText(std::nullopt, 2, "risk allele"), "Not genotyped");

  EXPECT_EQ(citationLinkUrl("https://www.ncbi.nlm.nih.gov/snp/"),
            "https://www.ncbi.nlm.nih.gov/snp/");
  EXPECT_EQ(citationLinkUrl("http://example.org/a?b=1"), "http://example.org/a?b=1");
  EXPECT_EQ(citationLinkUrl("See https://example.org for more"), std::nullopt);
  EXPECT_EQ(citationLinkUrl("javascript:alert(1)"), std::nullopt);
  EXPECT_EQ(citationLinkUrl("file:///etc/passwd"), std::nullopt);
  EXPECT_EQ(citationLinkUrl("Smith J. Title. Nature. 2001."), std::nullopt);
  // Only a whole address: the URI parser alone takes each of these.
  for (const char* notOne : {"https://example.org/a more text", "https://a.org/x https://b.org/y",
                             "https://example.org/\xC3\xBC", "https://example.org/a\tb",
                             "https://example.org/a\xC2\x85", "https://example.org/a\"b"}) {
    EXPECT_EQ(citationLinkUrl(notOne), std::nullopt) << notOne;
  }
}

TEST(ReportElementsTest, FindingLineTexts) {
  const auto row = [](const char* rsid) {
    return LegacyFinding::fromJson(json::Json::parse(std::string(R"({"rsid":")") + rsid + "\"}"));
  };
  EXPECT_EQ(findingRsidText(row("rs1")), "rs1");
  EXPECT_EQ(findingRsidText(row(" rs2* ")), "rs2 · imputed");
  EXPECT_EQ(yourGenotypeText("AG"), "Your genotype: AG");
  EXPECT_EQ(yourGenotypeText("N/A"), "Your genotype: not read");
  EXPECT_EQ(yourGenotypeText(""), "Your genotype: ");
}

TEST(ReportElementsTest, ImputationHeadlineCountsNoCallsOfTheReportItself) {
  auto parse = [](const char* text) { return LegacyReport::fromJson(json::Json::parse(text)); };
  EXPECT_EQ(imputationHeadline(parse(R"({"schema":"ov.legacy_report.v1"})")),
            "Get more from your DNA data");
  std::string rows;
  for (int i = 0; i < 40; ++i) {
    rows +=
        std::string(i ? "," : "") + (i < 12 ? R"({"zygosity":"no_call"})" : R"({"zygosity":"x"})");
  }
  EXPECT_EQ(
      imputationHeadline(parse(
          (R"({"schema":"ov.legacy_report.v1","sections":[{"rows":[)" + rows + "]}]}").c_str())),
      "Your DNA chip didn't read 12 of the 40 SNPs in this report");
  EXPECT_EQ(
      imputationHeadline(parse(
          R"({"schema":"ov.legacy_report.v1","sections":[{"rows":[{"zygosity":"no_call"}]}]})")),
      "Your DNA chip didn't read 1 of the 1 SNPs in this report");
}

}  // namespace
}  // namespace ov
