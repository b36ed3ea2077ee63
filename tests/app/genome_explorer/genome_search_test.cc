/*
 * Exercises searchGenome, which answers a typed query with scored gene, SNP and panel hits,
 * together with searchSnippet and topGenes. Each search case builds its findings in memory, runs a
 * query and checks both the score and the variant alternative held by the ScoredHit. The expected
 * scores fix the ranking: 100 for a whole gene name or alias, 95 for a full rsid, 75 for a gene
 * prefix, 70 for a panel, 60 for an rsid prefix, then 40 or 20 for row text. SNP hits point at
 * findings, so the vector must outlive the hits.
 */
#include "app/genome_explorer/genome_search.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

using json::Json;

// Each finding gets one row, and the row's source decides which panel it counts towards; the
// chromosome plays no part in these cases.
GenomeFinding finding(const std::string& rsid, const std::string& gene, Json row,
                      const std::string& source = "nutrition") {
  GenomeFinding f;
  f.rsid = rsid;
  f.gene = gene;
  f.chrom = "1";
  f.rows = {{source, std::move(row)}};
  return f;
}

TEST(GenomeSearchTest, GenesAliasesAndRsids) {
  const std::vector<GenomeFinding> findings = {finding("rs1801133", "MTHFR", {{"gene", "MTHFR"}}),
                                               finding("rs6721961", "NFE2L2", Json::object()),
                                               finding("rs1801131", "MTHFR", Json::object()),
                                               finding("rs4680", "COMT", Json::object())};
  // A single letter between spaces finds nothing, although MTHFR begins with it.
  EXPECT_TRUE(searchGenome(findings, {}, " m ").empty());

  // The alias scores as high as the gene's own name, and the hit carries the symbol used in the
  // findings, not the typed alias.
  const auto alias = searchGenome(findings, {}, "nrf2");
  ASSERT_EQ(alias.size(), 1u);
  EXPECT_EQ(alias[0].score, 100);
  EXPECT_EQ(std::get<GeneHit>(alias[0].hit).gene, "NFE2L2");

  // Only the first hit is checked, since weaker ones may follow. Both MTHFR findings are gathered
  // in one GeneHit.
  const auto prefix = searchGenome(findings, {}, "mthf");
  ASSERT_FALSE(prefix.empty());
  EXPECT_EQ(prefix[0].score, 75);
  EXPECT_EQ(std::get<GeneHit>(prefix[0].hit).findings.size(), 2u);

  // Case and the inner space are ignored, so this is a full rsid and gives one hit.
  const auto exact = searchGenome(findings, {}, "RS 1801133");
  ASSERT_EQ(exact.size(), 1u);
  EXPECT_EQ(exact[0].score, 95);
  EXPECT_EQ(std::get<SnpHit>(exact[0].hit).finding->rsid, "rs1801133");
}

TEST(GenomeSearchTest, RsidPrefixListsEveryMatchUpToSixty) {
  std::vector<GenomeFinding> findings;
  // Makes rs181000 to rs181069, seventy matches, so ten exceed the cap of 60. Each has its own
  // gene name.
  for (int i = 0; i < 70; ++i)
    findings.push_back(
        finding("rs18" + std::to_string(1000 + i), "G" + std::to_string(i), Json::object()));
  findings.push_back(finding("rs2000", "OTHER", Json::object()));
  const auto hits = searchGenome(findings, {}, "rs18");
  ASSERT_EQ(hits.size(), 60u);
  for (const ScoredHit& hit : hits) {
    EXPECT_EQ(hit.score, 60);
    EXPECT_TRUE(std::get<SnpHit>(hit.hit).finding->rsid.starts_with("rs18"));
  }
  // "rs1" is too short for the rsid rule.
  EXPECT_TRUE(searchGenome(findings, {}, "rs1").empty());
}

TEST(GenomeSearchTest, TextMatchesNeedEveryWordInOneField) {
  const std::string hundred = "Vitamin D " + std::string(90, 'x');
  const std::string longer = "vitamin d " + std::string(111, 'y');
  ASSERT_EQ(hundred.size(), 100u);
  ASSERT_EQ(longer.size(), 121u);
  // Only rs1 and rs2 may match: rs3 splits the two words over two fields, and rs4 has the phrase
  // only under Gene and genotype, which do not count as text.
  const std::vector<GenomeFinding> findings = {
      finding("rs1", "VDR", {{"encourage", hundred}}),
      finding("rs2", "GC", {{"encourage", longer}}),
      finding("rs3", "CYP2R1", {{"encourage", "vitamin"}, {"avoid", "d"}}),
      finding("rs4", "X", {{"Gene", "vitamin d"}, {"genotype", "vitamin d"}})};
  // The double space must not matter, as the query is compared word by word.
  const auto hits = searchGenome(findings, {}, "Vitamin  D");
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(std::get<SnpHit>(hits[0].hit).finding->rsid, "rs1");
  EXPECT_EQ(hits[0].score, 40);
  EXPECT_EQ(hits[1].score, 20);
  // The match is at the start, so the snippet keeps the first 110 characters (10 + 100) and marks
  // only the cut end.
  EXPECT_EQ(*std::get<SnpHit>(hits[1].hit).snippet, "vitamin d " + std::string(100, 'y') + "…");
}

TEST(GenomeSearchTest, PanelsAreOfferedEvenWithoutFindings) {
  const std::vector<const GenomeReportSource*> sources = {&sourceFor("nutrition"),
                                                          &sourceFor("celiac")};
  // With no findings the panel is still offered, with a count of 0.
  const auto hits = searchGenome({}, sources, "celi");
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].score, 70);
  EXPECT_EQ(std::get<PanelHit>(hits[0].hit).count, 0);
}

TEST(GenomeSearchTest, OneIndexAnswersEveryQueryAsAFreshSearchDoes) {
  // The genes differ only in case and must merge into one hit. The numeric Note puts a value that
  // is not a string in front of both search paths.
  std::vector<GenomeFinding> findings = {
      finding("rs1801133", "MTHFR", {{"Summary", "Folate and VITAMIN B12 uptake"}}),
      finding("rs1801131", "mthfr", {{"Summary", "Lower folate"}, {"Note", 12}}, "celiac"),
      finding("rs4680", "COMT", {{"Summary", "Caffeine"}})};
  // A second row of the same panel counts the finding once.
  findings[0].rows.emplace_back("nutrition", Json{{"Note", "folate again"}});
  const std::vector<const GenomeReportSource*> sources = {&sourceFor("nutrition"),
                                                          &sourceFor("celiac")};
  // Built after the last change to findings, because the index refers to the caller's vector
  // instead of copying it, as the address check shows. The vector must outlive the index.
  const GenomeSearchIndex index(findings);
  EXPECT_EQ(&index.findings(), &findings);
  // Flattens each hit to one line of score and content, so whole result lists, order included, can
  // be compared and printed on failure.
  const auto describe = [](const std::vector<ScoredHit>& hits) {
    std::vector<std::string> out;
    for (const ScoredHit& scored : hits) {
      std::string line = std::to_string(scored.score) + " ";
      if (const auto* gene = std::get_if<GeneHit>(&scored.hit))
        line += gene->gene + " x" + std::to_string(gene->findings.size());
      else if (const auto* snp = std::get_if<SnpHit>(&scored.hit))
        line += snp->finding->rsid + " " + snp->snippet.value_or("-");
      else if (const auto* panel = std::get_if<PanelHit>(&scored.hit))
        line += panel->source->id + " x" + std::to_string(panel->count);
      out.push_back(line);
    }
    return out;
  };
  for (const char* query : {"mthfr", "MTH", "folate", "vitamin b12", "12", "rs1801", "nutri",
                            "celiac", "caffeine", "x"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(describe(searchGenome(index, sources, query)),
              describe(searchGenome(findings, sources, query)));
  }
  EXPECT_EQ(describe(searchGenome(index, sources, "mthfr")),
            (std::vector<std::string>{"100 MTHFR x2"}));
  EXPECT_EQ(describe(searchGenome(index, sources, "Vitamin B12")),
            (std::vector<std::string>{"40 rs1801133 Folate and VITAMIN B12 uptake"}));
  // rs1801133 counts once despite its two nutrition rows, and rs4680 adds one, giving 2; rs1801131
  // belongs to celiac.
  EXPECT_EQ(describe(searchGenome(index, sources, "nutri")),
            (std::vector<std::string>{"70 nutrition x2"}));
}

TEST(GenomeSearchTest, SnippetAroundAMatch) {
  std::string text(300, 'a');
  for (std::size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char>('a' + i % 26);
  // The window opens 40 characters before the match, at 160, and runs 110 characters to 270. Text
  // is lost on both sides, so both ends get an ellipsis.
  const std::string snippet = searchSnippet(text, 200);
  EXPECT_EQ(snippet, "…" + text.substr(160, 110) + "…");
  EXPECT_EQ(searchSnippet("  short \n text ", 0), "short text");
}

TEST(GenomeSearchTest, TopGenesOrderAndPanelThreshold) {
  // Case variants merge and keep the spelling seen first, hence "b" and "A". A gene equal to its
  // own rsid, or "intergenic", is left out of the ranking.
  std::vector<GenomeFinding> findings = {finding("rs1", "b", Json::object(), "nutrition"),
                                         finding("rs2", "B", Json::object(), "celiac"),
                                         finding("rs3", "A", Json::object(), "nutrition"),
                                         finding("rs4", "a", Json::object(), "celiac"),
                                         finding("rs5", "SOLO", Json::object(), "nutrition"),
                                         finding("rs6", "rs6", Json::object()),
                                         finding("rs7", "intergenic", Json::object())};
  const TopGenes top = topGenes(findings);
  // "A" (key A) and "b" (key B) tie on counts: character-code order of the display texts.
  EXPECT_EQ(top.bySnps, (std::vector<GeneRank>{{"A", 2, 2}, {"b", 2, 2}, {"SOLO", 1, 1}}));
  // SOLO is missing here because it occurs in only one panel.
  EXPECT_EQ(top.byPanels, (std::vector<GeneRank>{{"A", 2, 2}, {"b", 2, 2}}));
}

}  // namespace
}  // namespace ov
