/*
 * Checks the rules that turn one table row into what is shown: a genotype is split into alleles,
 * copies of the effect allele are counted, and the count decides colour, phenotype text, zygosity
 * and order. The rules are called directly on small JSON rows, with no download or window. Two
 * readings of a genotype are kept apart: the colour accepts "AG" without a separator, the
 * phenotype does not. The rsid rs3057 is an exception, where one copy is the favourable result and
 * two are not.
 */
#include "app/pinnacor/pinnacor_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ov::pinnacor {
namespace {

using json::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A row with both effect texts and no gene, category or prevalence; tests add or erase keys as
// they need. The genotype is under "ALLELES" and the effect allele under "Allele", two different
// keys.
Json row(std::string genotype, std::string allele, std::string rsid = "rs1") {
  return Json{{"ALLELES", genotype},
              {"Allele", allele},
              {"rsid", rsid},
              {"Heterozygous Effect", "Sharper focus"},
              {"Homozygous Effect", "Very sharp focus"}};
}

TEST(PinnacorRules, GenotypesSplitAtSeparatorsThenLetterRuns) {
  struct Case {
    const char* genotype;
    std::vector<std::string> alleles;
  };
  // The result is either two alleles in capitals or nothing. "A//G" still gives two because the
  // empty part is dropped, "ACG" would give three and so gives none, and "na" is refused in either
  // case although it has two letters.
  const Case cases[] = {
      {"A/G", {"A", "G"}},
      {"A|G", {"A", "G"}},
      {"a / g", {"A", "G"}},
      {"AG", {"A", "G"}},
      {"-/A", {"-", "A"}},
      {"DEL/INS", {"DEL", "INS"}},
      {"ACG", {}},
      {"A", {}},
      {"na", {}},
      {"NA", {}},
      {"", {}},
      {"A//G", {"A", "G"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseAlleles(c.genotype), c.alleles) << c.genotype;
}

TEST(PinnacorRules, CellColoursByCopiesOfTheEffectAllele) {
  struct Case {
    Json row;
    std::optional<CellColor> color;
  };
  Json noAllele = row("A/G", "A");
  noAllele.erase("Allele");
  // Two copies are green, one yellow, none light blue, and the allele is compared without regard
  // to case. Only "NA" in capitals is grey; "na" gets no colour, like a genotype that cannot be
  // split. For rs3057 one copy is green and two are light blue.
  const Case cases[] = {
      {row("NA", "A"), CellColor::grey},
      {row("na", "A"), std::nullopt},
      {row("A/A", "a"), CellColor::green},
      {row("A/G", "A"), CellColor::yellow},
      {row("G|G", "A"), CellColor::lightBlue},
      {row("AG", "G"), CellColor::yellow},
      {row("ACG", "A"), std::nullopt},
      {row("", "A"), std::nullopt},
      {noAllele, std::nullopt},
      {row("A/G", "A", "rs3057"), CellColor::green},
      {row("A/A", "A", "rs3057"), CellColor::lightBlue},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cellColor(c.row), c.color) << c.row.dump();
  EXPECT_EQ(rgbOf(CellColor::yellow), 0xFFF9C4u);
}

TEST(PinnacorRules, PhenotypeAndZygosity) {
  // The report type matters for a genotype that was not read: a microarray report points to WGS,
  // while a WGS report can only say "N/A".
  EXPECT_EQ(effectOf(row("NA", "A"), "Microarray"), "Need WGS data");
  EXPECT_EQ(effectOf(row("NA", "A"), "WGS"), "N/A");
  EXPECT_EQ(effectOf(row("A/A", "A"), "WGS"), "Very sharp focus");
  EXPECT_EQ(effectOf(row("A|G", "A"), "WGS"), "Sharper focus");
  EXPECT_EQ(effectOf(row("G/G", "A"), "WGS"), "Absent");
  EXPECT_EQ(effectOf(row("A/A", "A", "rs3057"), "WGS"), "Benefit: only heterozygous");
  EXPECT_EQ(effectOf(row("A/G", "A", "rs3057"), "WGS"), "Sharper focus");
  // Without a separator the phenotype cannot split the genotype, though the colour can.
  EXPECT_EQ(effectOf(row("AG", "A"), "WGS"), "N/A");
  EXPECT_EQ(zygosityOf(row("AG", "A")), "N/A");
  Json noEffect = row("A/G", "A");
  noEffect.erase("Heterozygous Effect");
  // With one copy but no text for that case, the result is "N/A" and not "Absent", which is kept
  // for zero copies.
  EXPECT_EQ(effectOf(noEffect, "WGS"), "N/A");

  EXPECT_EQ(zygosityOf(row("A/A", "A")), "Homozygous");
  EXPECT_EQ(zygosityOf(row("A/G", "A")), "Heterozygous");
  EXPECT_EQ(zygosityOf(row("G/G", "A")), "Absent");
  EXPECT_EQ(zygosityOf(row("NA", "A")), "N/A");
}

// The fourth row has a genotype but no effect allele, so it has no phenotype to show; it belongs
// after "Absent" and before the row that was not read. The two effects sort by their text,
// "Sharper focus" before "Very sharp focus".
TEST(PinnacorRules, PhenotypeSortPutsEffectsThenAbsentThenNotRead) {
  std::vector<Json> rows = {row("NA", "A"), row("G/G", "A"), row("A/G", "A"),
                            Json{{"ALLELES", "C/T"}}, row("A/A", "A")};
  rows[0]["Gene"] = "NOTREAD";
  rows[1]["Gene"] = "ABSENT";
  rows[2]["Gene"] = "HET";
  rows[3]["Gene"] = "NOALLELE";
  rows[4]["Gene"] = "HOM";
  auto genes = [&] {
    std::vector<std::string> out;
    for (const auto& r : rows)
      out.push_back(r["Gene"]);
    return out;
  };
  sortRows(rows, SortColumn::phenotype, true, "Microarray");
  EXPECT_THAT(genes(), ElementsAre("HET", "HOM", "ABSENT", "NOALLELE", "NOTREAD"));
  sortRows(rows, SortColumn::phenotype, false, "Microarray");
  EXPECT_THAT(genes(), ElementsAre("NOTREAD", "NOALLELE", "ABSENT", "HOM", "HET"));

  std::vector<Json> unnamed = {Json{{"Gene", "B"}}, Json::object(), Json{{"Gene", "A"}}};
  sortRows(unnamed, SortColumn::gene, true, "WGS");
  // The object without a gene moves to the front, ahead of "A", and is not given an empty name by
  // the sort.
  EXPECT_FALSE(unnamed[0].contains("Gene"));
  EXPECT_EQ(unnamed[2]["Gene"], "B");
}

TEST(PinnacorRules, AccordionOrderAndAlleleView) {
  // The rows are put in as grey, light blue, yellow, green, the reverse of the accordion's order,
  // so an order left untouched would fail.
  std::vector<Json> rows = {row("NA", "A"), row("G/G", "A"), row("A/G", "A"), row("A/A", "A")};
  rows[0]["Gene"] = "D";
  rows[1]["Gene"] = "C";
  rows[2]["Gene"] = "B";
  rows[3]["Gene"] = "A";
  std::vector<std::string> genes;
  for (const Json* r : accordionOrder(rows))
    genes.push_back((*r)["Gene"]);
  EXPECT_THAT(genes, ElementsAre("A", "B", "C", "D"));

  // The alleles are shown in capitals and matched the same way: "A|g" with effect allele "g" marks
  // the second and not the first.
  const auto het = alleleViewOf(row("A|g", "g"));
  EXPECT_THAT(het.alleles, ElementsAre("A", "G"));
  EXPECT_FALSE(het.firstIsEffect);
  EXPECT_TRUE(het.secondIsEffect);
  EXPECT_THAT(alleleViewOf(row("NA", "A")).alleles, IsEmpty());
  // A genotype that cannot be split keeps its own text, so there is still something to show.
  EXPECT_EQ(alleleViewOf(row("ACG", "A")).text, "ACG");
}

TEST(PinnacorRules, DialogChipAndPdfRow) {
  const Json r = row("A/G", "A");
  // The row stays the same in all three checks, so the colour follows the phenotype text passed in
  // and not the row's genotype, which has one copy.
  EXPECT_EQ(phenotypeChipColor(r, "Sharper focus"), 0xFBC02Du);
  EXPECT_EQ(phenotypeChipColor(r, "Very sharp focus"), 0x43A047u);
  EXPECT_EQ(phenotypeChipColor(r, "Absent"), 0xBDBDBDu);

  Json prevalence = r;
  // A decimal comma in the table is shown as a point.
  prevalence["Worldwide Prevalence"] = "0,35";
  EXPECT_EQ(prevalenceText(prevalence), "0.35");

  // The effect allele moves to the key "ref_37", and the missing category and gene get their
  // defaults.
  const Json pdf = pdfRowOf(r, "WGS");
  EXPECT_EQ(pdf["Category"], "Pinnacor Gene");
  EXPECT_EQ(pdf["ref_37"], "A");
  EXPECT_EQ(pdf["Phenotype"], "Sharper focus");
  EXPECT_EQ(pdf["Gene"], "");
  EXPECT_FALSE(pdf.contains("Alleles"));
}

}  // namespace
}  // namespace ov::pinnacor
