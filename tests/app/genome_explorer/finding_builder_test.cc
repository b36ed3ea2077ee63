/*
 * Checks how the rows that several panels hold for one SNP become a single finding. A test makes a
 * builder for an rsid, feeds it table rows through add and older panel findings through addLegacy,
 * and then calls build on the moved builder, which gives nothing when the SNP has no place or no
 * fitting gene. The place comes from the position map, the row's own coordinates or a gene's
 * midpoint. It then decides which gene names the finding and, with build's flag for a person with
 * one X, how many copies are expected.
 */
#include "app/genome_explorer/finding_builder.h"

#include <gtest/gtest.h>

#include "app/legacy_reports/legacy_report.h"
#include "tests/app/genome_explorer/reference_fixture.h"

namespace ov {
namespace {

using json::Json;
using A = Alleles;

// The position map starts empty, so an SNP has an exact service position only where a test enters
// one under its rsid.
class FindingBuilderTest : public ::testing::Test {
 protected:
  // The zygosity is "het" whatever the genotype says, so a test that expects another label shows
  // that the label comes from the letters.
  LegacyFinding legacy(const std::string& rsid, const std::string& gene,
                       const std::string& genotype) {
    LegacyFinding finding = LegacyFinding::fromJson(
        {{"rsid", rsid}, {"gene", gene}, {"genotype", genotype}, {"zygosity", "het"}});
    return finding;
  }

  GenomeReference reference_ = testing::smallReference();
  GenomePositionMap positions_;
};

TEST_F(FindingBuilderTest, RowCoordinatesOrTheGeneMidpoint) {
  struct Case {
    const char* name;
    Json row;
    // None means that the row gives no place: add returns false and build gives no finding. pos
    // and approximate are then not compared.
    std::optional<std::string> chrom;
    std::int64_t pos;
    bool approximate;
  };
  // Chromosome names are normalised ("23" to "X", "chr7" to "7") and a start may be text or a
  // number. A chromosome that isn't drawn, a start of 0 or text such as "12a" makes the
  // coordinates useless, and the midpoint of NEAR, 1,050,000, takes over, marked approximate.
  const std::vector<Case> cases = {
      {"own coordinates",
       {{"Gene", "XGENE"}, {"chrom", "23"}, {"start_38", "5001000"}},
       "X",
       5001000,
       false},
      {"chr prefix",
       {{"Gene", "NEAR"}, {"chrom", "chr7"}, {"start_38", 1000500}},
       "7",
       1000500,
       false},
      {"MT falls back",
       {{"Gene", "NEAR"}, {"chrom", "MT"}, {"start_38", "5000"}},
       "7",
       1050000,
       true},
      {"start 0 falls back",
       {{"Gene", "NEAR"}, {"chrom", "7"}, {"start_38", "0"}},
       "7",
       1050000,
       true},
      {"unreadable start",
       {{"Gene", "NEAR"}, {"chrom", "7"}, {"start_38", "12a"}},
       "7",
       1050000,
       true},
      {"no gene, no place", {{"chrom", "MT"}, {"start_38", "5"}}, std::nullopt, 0, false},
  };
  for (const Case& c : cases) {
    FindingBuilder builder("rs1");
    EXPECT_EQ(builder.add("pinnacor", c.row, reference_), c.chrom.has_value()) << c.name;
    // build takes the builder as an rvalue, so it is the last call on it.
    std::optional<GenomeFinding> finding = std::move(builder).build(false);
    ASSERT_EQ(finding.has_value(), c.chrom.has_value()) << c.name;
    if (finding) {
      EXPECT_EQ(finding->chrom, *c.chrom) << c.name;
      EXPECT_EQ(finding->pos, c.pos) << c.name;
      EXPECT_EQ(finding->approximate, c.approximate) << c.name;
    }
  }
}

TEST_F(FindingBuilderTest, LegacySnpWithoutPositionSitsAtItsGeneMidpoint) {
  // The map has no entry for rs9, so the gene text is the only clue to its place. FAR comes first
  // and its midpoint is 4,050,000.
  FindingBuilder builder("rs9");
  EXPECT_TRUE(
      builder.addLegacy("nutrition", legacy("rs9", "FAR/NEAR", "AG"), positions_, reference_));
  const GenomeFinding finding = *std::move(builder).build(false);
  EXPECT_EQ(finding.chrom, "7");
  EXPECT_EQ(finding.pos, 4050000);
  EXPECT_TRUE(finding.approximate);
  // No gene choice at a midpoint: the first gene text names it.
  EXPECT_EQ(finding.gene, "FAR");
  // The panel's zygosity is kept in the row under "_zygosity", the key that the panel readings
  // look up.
  EXPECT_EQ(finding.row("nutrition")->at("_zygosity"), "het");

  // Neither a position nor a known gene: addLegacy reports failure and there is nothing to build.
  FindingBuilder unknown("rs10");
  EXPECT_FALSE(
      unknown.addLegacy("nutrition", legacy("rs10", "NOSUCH", "AG"), positions_, reference_));
  EXPECT_FALSE(std::move(unknown).build(false));
}

TEST_F(FindingBuilderTest, GeneChoiceKeepsOnlyGenesNearTheSnp) {
  struct Case {
    const char* name;
    std::string genes;
    std::int64_t pos;
    std::optional<std::string> gene;  // none: dropped
  };
  // FAR ends at 4,100,000 and the limit of 500,000 bases is inclusive, so 4,600,000 keeps it and
  // 4,600,001 drops the finding. Known genes that are all far away contradict the position, while
  // an unknown name contradicts nothing and is kept as text.
  const std::vector<Case> cases = {
      {"only on another chromosome", "MTHFR", 1050000, std::nullopt},
      {"too far", "FAR", 4100000 + 500001, std::nullopt},
      {"exactly 500,000 away", "FAR", 4100000 + 500000, "FAR"},
      {"first near one names it", "FAR/NEAR", 1050000, "NEAR"},
      {"unknown first gene", "DUPx, NEAR", 1050000, "NEAR"},
      {"no known gene keeps its text", "MYSTERY1", 1050000, "MYSTERY1"},
  };
  for (const Case& c : cases) {
    FindingBuilder builder("rs2");
    builder.add("pinnacor", {{"Gene", c.genes}, {"chrom", "7"}, {"start_38", c.pos}}, reference_);
    std::optional<GenomeFinding> finding = std::move(builder).build(false);
    ASSERT_EQ(finding.has_value(), c.gene.has_value()) << c.name;
    if (finding) {
      EXPECT_EQ(finding->gene, *c.gene) << c.name;
    }
  }

  // The first gene listed is passed over when it doesn't fit the SNP's place, here chromosome 12.
  FindingBuilder both("rs3");
  both.add("pinnacor", {{"Gene", "MTHFR/MTR"}, {"chrom", "12"}, {"start_38", 6000}}, reference_);
  EXPECT_EQ(std::move(both).build(false)->gene, "MTR");
}

TEST_F(FindingBuilderTest, ExactPositionFromTheServiceAndItsLetters) {
  // An entry holds chromosome, position, reference letter and alternative letters.
  positions_["rs4"] = {"7", 1000200, "A", {"G"}};
  FindingBuilder builder("rs4");
  EXPECT_TRUE(builder.addLegacy("nutrition", legacy("rs4", "NEAR", "TC"), positions_, reference_));
  // A later row's own coordinates never move an exact position.
  builder.add("pinnacor",
              {{"Gene", "NEAR"}, {"chrom", "7"}, {"start_38", "1000999"}, {"ref_38", "c"}},
              reference_);
  const GenomeFinding finding = *std::move(builder).build(false);
  EXPECT_EQ(finding.pos, 1000200);
  EXPECT_EQ(finding.ref, "A");
  // T and C don't occur among the service's letters A and G, but their complements do: T becomes A
  // and C becomes G. The pair is therefore read from the other strand, and its one G is one
  // variant copy.
  EXPECT_EQ(finding.alleles, (A{"A", "G"}));
  EXPECT_TRUE(finding.strandFlipped);
  EXPECT_EQ(finding.altCount, 1);
  // The later row is kept for its fields, even though its position and its reference letter "c"
  // are ignored.
  EXPECT_EQ(finding.rows.size(), 2u);
  EXPECT_EQ(finding.rows[0].first, "nutrition");
}

TEST_F(FindingBuilderTest, OneCopyChromosomes) {
  struct Case {
    const char* name;
    std::string chrom;
    std::int64_t pos;
    std::string genotype;
    // Passed to build. It matters for X outside the shared ends only; on Y one copy is expected
    // either way.
    bool oneX;
    std::optional<A> alleles;
    bool unexpected;
    std::string zygosity;
  };
  // Two equal letters on a single copy collapse to one, so "GG" becomes G. Two different letters
  // can't come from one copy, so both are kept and the pair is marked unexpected. At the PAR edge
  // X and Y share their sequence, so a man has two copies and "AG" is an ordinary pair.
  const std::vector<Case> cases = {
      {"male X pair of one letter", "X", 5001000, "GG", true, A{"G"}, false,
       "One copy (hemizygous)"},
      {"male X two letters", "X", 5001000, "AG", true, A{"A", "G"}, true,
       "Two different letters on a single copy: likely a reading error in the data"},
      {"male X at the PAR edge", "X", 2781479, "AG", true, A{"A", "G"}, false, "Heterozygous"},
      {"female X", "X", 5001000, "GG", false, A{"G", "G"}, false, "Homozygous"},
      {"Y for a woman too", "Y", 10001000, "TT", false, A{"T"}, false, "One copy (hemizygous)"},
  };
  for (const Case& c : cases) {
    // Without reference or alternative letters no variants can be counted, so the labels speak
    // only of equal or different letters. The empty gene text makes the rsid the name.
    positions_["rs5"] = {c.chrom, c.pos, std::nullopt, {}};
    FindingBuilder builder("rs5");
    builder.addLegacy("carrier", legacy("rs5", "", c.genotype), positions_, reference_);
    const GenomeFinding finding = *std::move(builder).build(c.oneX);
    EXPECT_EQ(finding.alleles, c.alleles) << c.name;
    EXPECT_EQ(finding.unexpectedPair, c.unexpected) << c.name;
    EXPECT_FALSE(finding.altCount) << c.name;
    EXPECT_EQ(finding.zygosityLabel(), c.zygosity) << c.name;
    EXPECT_EQ(finding.gene, "rs5") << c.name;
  }
}

TEST_F(FindingBuilderTest, TableCallsAreTrustedAndCounted) {
  struct Case {
    const char* name;
    Json row;
    std::optional<A> alleles;
    std::optional<int> altCount;
    std::string zygosity;
  };
  const Json base = {{"Gene", "NEAR"}, {"chrom", "7"}, {"start_38", "1000100"}};
  // Copies the common row and then adds the case's keys, so cases can't affect each other.
  auto row = [&](Json extra) {
    Json r = base;
    r.update(extra);
    return r;
  };
  // Letters of a table are compared with its reference as they stand, in either case and with or
  // without a slash. A/T is therefore counted although the pair reads the same on both strands,
  // and G/G against reference A counts two variants even when no alternatives are listed.
  const std::vector<Case> cases = {
      {"ref A alts T letters A T", row({{"ALLELES", "A/T"}, {"ref_38", "a"}, {"alt_38", "t"}}),
       A{"A", "T"}, 1, "One copy of the variant (heterozygous)"},
      {"G/G no alts", row({{"ALLELES", "G/G"}, {"ref_38", "A"}}), A{"G", "G"}, 2,
       "Two copies of the variant (homozygous)"},
      {"matches reference", row({{"ALLELES", "CC"}, {"ref_38", "C"}, {"alt_38", " t , "}}),
       A{"C", "C"}, 0, "Matches the reference genome"},
      {"not genotyped", row({{"ALLELES", "NA"}, {"ref_38", "C"}}), std::nullopt, std::nullopt,
       "Not genotyped"},
  };
  for (const Case& c : cases) {
    FindingBuilder builder("rs6");
    builder.add("histamineV2", c.row, reference_);
    const GenomeFinding finding = *std::move(builder).build(false);
    EXPECT_EQ(finding.alleles, c.alleles) << c.name;
    EXPECT_EQ(finding.altCount, c.altCount) << c.name;
    EXPECT_EQ(finding.zygosityLabel(), c.zygosity) << c.name;
  }
}

TEST_F(FindingBuilderTest, FieldReadsRowsInOrderAndSkipsBlanks) {
  positions_["rs8"] = {"7", 1000200, std::nullopt, {}};
  FindingBuilder builder("rs8");
  builder.add("pinnacor",
              {{"Gene", "NEAR"},
               {"chrom", "7"},
               {"start_38", "1000200"},
               {"Effect", " NA "},
               {"Note", "-"}},
              reference_);
  builder.addLegacy("nutrition", legacy("rs8", "NEAR", "AG"), positions_, reference_);
  const GenomeFinding finding = *std::move(builder).build(false);
  // " NA " and "-" count as blank, so the search passes over the first two keys and goes on to the
  // third.
  EXPECT_EQ(finding.field({"Effect", "Note", "gene"}), "NEAR");
  EXPECT_EQ(finding.field({"Missing"}), std::nullopt);
  // The table row has no letters, so the genotype comes from the panel finding added after it.
  EXPECT_EQ(finding.genotypeLabel(), "A/G");
}

}  // namespace
}  // namespace ov
