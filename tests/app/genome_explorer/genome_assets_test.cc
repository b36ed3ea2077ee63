/*
 * Checks the genome reference in the source tree's assets, first against a separate list of
 * chromosome lengths and then against itself. Chromosomes and their bands come first, because the
 * gene spans and the locked counts that follow are measured against them. A few well-known genes
 * serve as spot checks.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/genome_explorer/genome_reference.h"
#include "platform/assets/asset_bundle.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using testing::sourceDir;

// GRCh38 lengths copied from a published sequence dictionary (see the file's header).
std::map<std::string, std::int64_t> grch38Lengths() {
  // A file that can't be opened gives an empty map, which the size check in the test reports.
  std::ifstream in(sourceDir() / "tools/genome_reference/grch38_lengths.tsv");
  std::map<std::string, std::int64_t> lengths;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream fields(line);
    std::string name;
    std::int64_t length = 0;
    fields >> name >> length;
    // Cuts the three-letter prefix, so "chr7" is stored as "7", the form the reference uses.
    lengths[name.substr(3)] = length;
  }
  return lengths;
}

TEST(GenomeAssetsTest, ShippedReferenceIsWholeAndConsistent) {
  const GenomeReference reference =
      GenomeReference::fromAssets(assets::AssetBundle(sourceDir() / "assets"));
  const auto lengths = grch38Lengths();
  ASSERT_EQ(lengths.size(), 24u);
  // The loop below indexes the drawn chromosomes by the same position, so the count must match
  // before it starts.
  ASSERT_EQ(reference.chromosomes.size(), 24u);
  for (std::size_t i = 0; i < reference.chromosomes.size(); ++i) {
    const auto& [name, info] = reference.chromosomes[i];
    EXPECT_EQ(name, drawnChromosomes()[i]);
    EXPECT_EQ(info.length, lengths.at(name)) << name;
    // front and back need at least one band, so an empty list has to end the test here.
    ASSERT_FALSE(info.bands.empty()) << name;
    EXPECT_EQ(info.bands.front().start, 0) << name;
    EXPECT_EQ(info.bands.back().end, info.length) << name;
    // Together with the two checks above, this shows that the bands cover the chromosome from 0 to
    // its end without gaps or overlaps.
    for (std::size_t b = 1; b < info.bands.size(); ++b)
      EXPECT_EQ(info.bands[b].start, info.bands[b - 1].end) << name << " band " << b;
    ASSERT_TRUE(info.centromereStart && info.centromereEnd) << name;
    EXPECT_LT(*info.centromereStart, *info.centromereEnd) << name;
  }
  EXPECT_EQ(reference.chromosome("7")->bandAt(117'559'590), "7q31.2");

  std::size_t genes = 0;
  for (const auto& [chrom, spans] : reference.genesByChrom) {
    const ChromosomeInfo* info = reference.chromosome(chrom);
    ASSERT_NE(info, nullptr) << chrom;
    for (const GeneSpan& span : spans) {
      EXPECT_GE(span.start, 0) << span.symbol;
      EXPECT_LT(span.start, span.end) << span.symbol;
      EXPECT_LE(span.end, info->length) << span.symbol;
    }
    genes += spans.size();
  }
  // A rough floor that catches a cut-off gene list without tying the test to an exact count.
  EXPECT_GT(genes, 15000u);
  EXPECT_EQ(reference.geneChrom("MTHFR"), "1");
  EXPECT_FALSE(reference.gene("MTHFR")->forward);
  EXPECT_EQ(reference.geneChrom("CFTR"), "7");

  // Locked counts point at real bands and list the panels of genes the samples read.
  for (const auto& [source, chroms] : reference.lockedBands) {
    for (const auto& [chrom, pairs] : chroms) {
      const ChromosomeInfo* info = reference.chromosome(chrom);
      ASSERT_NE(info, nullptr) << source << " " << chrom;
      for (const auto& [index, count] : pairs) {
        // The cast turns a negative index into a huge number, so this one comparison checks both
        // ends of the range.
        EXPECT_LT(static_cast<std::size_t>(index), info->bands.size()) << source;
        EXPECT_GT(count, 0) << source;
      }
    }
  }
  // The lower-case symbol checks that the lookup ignores case.
  const auto& mthfr = reference.panelsForGene("mthfr");
  EXPECT_NE(std::find(mthfr.begin(), mthfr.end(), "nutrition"), mthfr.end());
}

}  // namespace
}  // namespace ov
