/*
 * Checks how findings and per-chromosome counts become the coverage rows, the summary text and the
 * bars. computeCoverage sorts everything into one row per drawn chromosome, summarizeCoverage
 * derives the wording, legend and common scale from all rows, and that scale then sizes each row's
 * bar. The last test is separate and checks the report colours against the card.
 */
#include "app/genome_explorer/genome_coverage.h"

#include <gtest/gtest.h>

#include "app/genome_explorer/genome_report_source.h"
#include "app/genome_explorer/genome_style.h"
#include "ui/palette.h"

namespace ov {
namespace {

GenomeFinding on(const std::string& chrom, bool genotyped) {
  GenomeFinding f;
  f.chrom = chrom;
  if (genotyped)
    f.alleles = Alleles{"A", "G"};
  return f;
}

TEST(GenomeCoverageTest, EmptyGenome) {
  // Every drawn chromosome gets a row even without data. The scale is then 1 and not 0, so it can
  // still serve as a divisor.
  const GenomeCoverage coverage = computeCoverage({}, {}, {});
  ASSERT_EQ(coverage.size(), 24u);
  EXPECT_EQ(coverage.back().first, "Y");
  const CoverageSummary summary = summarizeCoverage(coverage, "Microarray");
  EXPECT_EQ(summary.heading, "No report spots are on your map yet.");
  EXPECT_EQ(summary.detail, "Every spot in your panels has a reading.");
  ASSERT_EQ(summary.legend.size(), 2u);
  EXPECT_EQ(summary.scale, 1);
  EXPECT_TRUE(coverageBar(coverage[0].second, summary.scale, 300).empty());
  EXPECT_EQ(coverageCount(coverage[0].second), "");
}

TEST(GenomeCoverageTest, CountsWordsAndBars) {
  // MT, GL000 and Un are not drawn, so their entries must vanish. A row holds spots read, spots
  // without a reading, locked spots and spots not yet on the map, so chromosome 1 becomes 2, 1, 0
  // and 3.
  const GenomeCoverage coverage =
      computeCoverage({on("1", true), on("1", true), on("1", false), on("MT", true), on("X", true)},
                      {{"1", 3}, {"GL000", 9}}, {{"2", 5}, {"Un", 7}});
  EXPECT_EQ(coverage[0].second, (ChromosomeCoverage{2, 1, 0, 3}));
  EXPECT_EQ(coverage[1].second, (ChromosomeCoverage{0, 0, 5, 0}));
  const CoverageSummary microarray = summarizeCoverage(coverage, "Microarray");
  // Two readings on chromosome 1 and one on X, out of four spots; the MT finding is not counted.
  EXPECT_EQ(microarray.heading, "3 of 4 report spots on your map have a reading in your data.");
  EXPECT_EQ(microarray.detail,
            "1 spot has no reading (a no-call); whole genome sequencing reads nearly every "
            "position. Up to 3 more "
            "spots sit in panels you have that are not on your map yet. Panels you have not "
            "unlocked would add up "
            "to 5 more (gold).");
  // A sequenced genome gets no advice to have its genome sequenced.
  EXPECT_EQ(summarizeCoverage(coverage, "WGS").detail.substr(0, 40),
            "1 spot has no reading (a no-call). Up to");
  // The largest row sets the scale: chromosome 1 has 2 + 1 + 3 = 6 spots. Chromosome 2 with 5
  // locked spots then fills 300 * 5 / 6 = 250 px.
  EXPECT_EQ(microarray.scale, 6);
  EXPECT_EQ(microarray.legend.size(), 4u);
  EXPECT_EQ(coverageCount(coverage[0].second), "2/3 +3");

  // Only locked SNPs: one gold segment curved at both ends, filling its share of the width.
  const auto lockedOnly = coverageBar(coverage[1].second, microarray.scale, 300);
  EXPECT_EQ(lockedOnly, (std::vector<CoverageSegment>{{250, GenomeStyle::gold, true, true}}));
  EXPECT_EQ(coverageCount(coverage[1].second), "");
  EXPECT_EQ(coverageLocked(coverage[1].second), "+5");

  // The row that sets the scale fills the full width. Only its outer ends are curved, so the three
  // segments read as one bar.
  const auto mixed = coverageBar(coverage[0].second, microarray.scale, 300);
  ASSERT_EQ(mixed.size(), 3u);
  EXPECT_DOUBLE_EQ(mixed[0].width + mixed[1].width + mixed[2].width, 300);
  EXPECT_TRUE(mixed[0].capStart);
  EXPECT_FALSE(mixed[0].capEnd);
  EXPECT_FALSE(mixed[1].capStart);
  EXPECT_FALSE(mixed[1].capEnd);
  EXPECT_TRUE(mixed[2].capEnd);
}

// A report's colour marks its icons, dots and bars on cards in both themes. Mid-light colours
// turned over for the dark theme went dark on the dark card: #6A7FD0 read there at 1.83:1.
TEST(GenomeReportSourceTest, EveryColourReadsAsAnIconOnACardInBothThemes) {
  for (const ui::ThemeVariant variant : {ui::ThemeVariant::light, ui::ThemeVariant::dark}) {
    // Card and colour go through the same theme change, so the contrast is measured between the
    // colours as shown. 3:1 is the usual minimum for graphics.
    const ui::Rgba card = ui::forVariant(ui::palette::kWhite, variant);
    for (const GenomeReportSource& source : kGenomeReportSources) {
      const ui::Rgba shown = ui::forVariant(ui::Rgba::fromArgb(source.color), variant);
      EXPECT_GE(ui::contrastRatio(shown, card), 3.0)
          << source.id << (variant == ui::ThemeVariant::dark ? " (dark): " : " (light): ")
          << shown.css() << " on " << card.css();
    }
  }
}

}  // namespace
}  // namespace ov
