/*
 * Checks the text and table rules behind the trait PDFs without laying out a page. On the holistic
 * side, free-text recommendation lists become sets of normalised names and then table cells, while
 * gene rows are grouped by category, turned into sorted entries and summed up in an overview
 * sentence. On the SNP side, a genotype is compared with a reference or beneficial allele to
 * choose the effect text, the cell marking and the sort priority. Each test builds its own rows,
 * and the tests share no changing state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/trait_reports/pdf/holistic_export_logic.h"
#include "app/trait_reports/pdf/holistic_items.h"
#include "app/trait_reports/pdf/snp_pdf_rules.h"
#include "app/trait_reports/trait_parsing.h"
#include "platform/json/type_error.h"
#include "platform/text/number_format.h"

namespace ov {
namespace {

using json::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The set is already in byte order, so a plain copy gives a vector that can be compared with the
// expected lists below. Those lists must therefore be written in that order.
std::vector<std::string> sorted(const std::set<std::string>& items) {
  return {items.begin(), items.end()};
}

// Lists are split at commas and semicolons and lower-cased. Text in parentheses becomes items of
// its own, and names for the same thing are mapped to one, so that the set merges them.
TEST(HolisticItems, ListsSplitFilterAndNormalise) {
  using holistic_items::parseItemList;
  struct Case {
    const char* text;
    holistic_items::ParseOptions options;
    std::vector<std::string> items;
  };
  // The sun exposure row shows the merging: once its period is stripped, "tanning beds" maps to
  // "uv exposure" like its neighbour, leaving one item. The comma after "e.g" does not split. In
  // the last row the first opening parenthesis pairs with the first closing one: "(glycinate" is
  // lifted out, and "magnesium  form)" remains with both blanks around the gap.
  const Case cases[] = {
      {"", {}, {}},
      {"None", {}, {}},
      {"Avoid alcohol, Omega-3", {.filterAvoid = true}, {"omega-3"}},
      {"Sun exposure; tanning beds.", {.stripTrailingPeriod = true}, {"uv exposure"}},
      {"2% salicylic acid toner; Sun", {}, {"2% salicylic acid toner", "uv exposure"}},
      {"Zinc (e.g, gluconate, picolinate)", {}, {"e.g, gluconate", "picolinate", "zinc"}},
      {"Vitamin C (500 mg daily)", {}, {"500 mg daily", "vitamin c"}},
      {"Vitamin C (   ) ; Zinc", {}, {"vitamin c", "zinc"}},
      {"vitamin b6, which may help", {}, {"vitamin b6"}},
      {"e.g.; etc.; vs", {}, {}},
      {"etc, vs.", {}, {"etc, vs."}},
      {"Niacin\u2011rich foods", {}, {"niacin-rich foods"}},
      {"Magnesium ((glycinate) form)", {}, {"(glycinate", "magnesium  form)"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sorted(parseItemList(c.text, c.options)), c.items) << c.text;
}

// Display forms raise the first letter of a word but keep small words inside a phrase low, keep
// the part after a hyphen low and write UV in capitals. An empty set shows a dash, so the cell is
// not blank.
TEST(HolisticItems, CellsShowSortedDisplayFormsAtMostTwenty) {
  using holistic_items::formatItemList;
  EXPECT_EQ(formatItemList({}), "\u2014");
  EXPECT_EQ(formatItemList({"zinc", "e.g, gluconate", "picolinate"}),
            "E.g, Gluconate, Picolinate, Zinc");
  EXPECT_EQ(formatItemList({"uv exposure", "zinc-rich foods", "salt and the sea"}),
            "Salt and the Sea, UV Exposure, Zinc-rich Foods");
  std::set<std::string> many;
  // Makes 25 items, "a item" to "y item". The cap of twenty cuts after t, and twenty items have
  // nineteen commas between them.
  for (char c = 'a'; c < 'a' + 25; ++c)
    many.insert(std::string(1, c) + " item");
  const std::string cell = formatItemList(many);
  EXPECT_TRUE(cell.starts_with("A Item, B Item"));
  EXPECT_TRUE(cell.ends_with("T Item"));
  EXPECT_EQ(std::count(cell.begin(), cell.end(), ','), 19);
}

// There is one summary per name, in the order in which the names first appear. A repeated name
// replaces the earlier contents but keeps the earlier place. Categories without a name and genes
// that are not objects are skipped.
TEST(HolisticItems, CategorySummaryGathersPerNameAndReplacesRepeats) {
  const Json categories = Json::parse(R"([
    {"name": "Acne", "genes": [
      {"List of item names only for non-pharma items recommended": "Zinc, Avoid dairy",
       "List of item names only for pharma items recommended": "Retinoid",
       "Avoid": "  ", "Things to Avoid": "Dairy."},
      "not a row"]},
    {"summary": "no name"},
    {"name": "Dryness", "genes": [{"Avoid": "Hot showers"}]},
    {"name": "Acne", "genes": [{"Avoid": "Sugar"}]}
  ])");
  const auto summary = holistic_items::buildCategorySummary(categories);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].first, "Acne");
  // The second Acne category has replaced the first: sugar is there, while dairy and the
  // supplements are gone.
  EXPECT_THAT(summary[0].second.avoid, ElementsAre("sugar"));
  EXPECT_THAT(summary[0].second.supplements, IsEmpty());
  EXPECT_EQ(summary[1].first, "Dryness");

  // Taken alone, the first category shows what had been replaced. "Avoid dairy" is filtered out of
  // the supplements, and the blank "Avoid" lets "Things to Avoid" supply "Dairy.", which is stored
  // without its period.
  const Json first = Json::array({categories[0]});
  EXPECT_THAT(holistic_items::buildCategorySummary(first)[0].second.supplements,
              ElementsAre("zinc"));
  EXPECT_THAT(holistic_items::buildCategorySummary(first)[0].second.avoid, ElementsAre("dairy"));

  // Genes of the wrong type are an error and are not read as an empty list.
  EXPECT_THROW(holistic_items::buildCategorySummary(Json::parse(R"([{"name":"X","genes":3}])")),
               json::TypeError);
}

// The export functions take the display rule as an argument; this passes them the same
// toDisplayCase that the reports use.
const holistic_export::DisplayCase kDisplay = [](const std::string& s) {
  return trait_parsing::toDisplayCase(s);
};

// A gene is placed by the category mapping, whatever its case, and can land in several groups: flg
// goes to Dry Skin and Barrier. MMP1 is not mapped and has a blank "Category", so "Gene Category"
// decides. X has neither and becomes Uncategorised. Groups keep the order of first appearance.
TEST(HolisticExport, GroupingEntriesAndActivityOrder) {
  const std::vector<Json> rows = {
      Json::parse(R"({"Gene": "flg", "Overall Gene Activity": "0.5"})"),
      Json::parse(R"({"Gene": "MMP1", "Category": " ", "Gene Category": "Barrier"})"),
      Json::parse(R"({"Gene": "AQP3", "Overall Gene Activity": "", "Activity": "150%"})"),
      Json::parse(R"({"Gene": "X"})"),
  };
  const std::map<std::string, std::vector<std::string>> mapping = {{"FLG", {"Dry Skin", "Barrier"}},
                                                                   {"AQP3", {"Dry Skin"}}};
  const auto groups = holistic_export::groupRows(rows, mapping);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].first, "Dry Skin");
  EXPECT_EQ(groups[1].first, "Barrier");
  EXPECT_EQ(groups[1].second.size(), 2u);
  EXPECT_EQ(groups[2].first, "Uncategorised");

  // An empty activity falls through to the next column. The percent sign is dropped without
  // dividing, so "150%" is 150, and a row with no activity counts as 1.
  EXPECT_DOUBLE_EQ(holistic_export::activityOf(rows[2]), 150);
  EXPECT_DOUBLE_EQ(holistic_export::activityOf(rows[3]), 1.0);

  const holistic_export::Breakdown breakdown = {{"dry skin", "Dry summary"},
                                                {"acne", "Acne summary"}};
  // Entries are the union of groups and breakdown keys, matched through the display form and
  // sorted by name. Acne therefore appears without genes, and Barrier with an empty summary.
  const Json entries = holistic_export::buildEntries(groups, breakdown, kDisplay);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0]["name"], "Acne");
  EXPECT_TRUE(entries[0]["genes"].empty());
  EXPECT_EQ(entries[1]["name"], "Barrier");
  EXPECT_EQ(entries[1]["summary"], "");
  EXPECT_EQ(entries[2]["name"], "Dry Skin");
  EXPECT_EQ(entries[2]["summary"], "Dry summary");
  // Within an entry the higher activity comes first: AQP3 with 150 precedes flg with 0.5, although
  // flg came first in the rows.
  EXPECT_EQ(entries[2]["genes"][0]["Gene"], "AQP3");
  EXPECT_EQ(entries[3]["name"], "Uncategorised");
}

// Impact is the distance of the activity from 1, not its height: A is 0.9 away, B and C about 0.4,
// and D zero. By height alone C and D would outrank B. E has no genes and is still counted among
// the five.
TEST(HolisticExport, OverviewNamesTopCategoriesOrTakesOverall) {
  auto entry = [](const char* name, std::vector<double> activities) {
    Json genes = Json::array();
    for (double a : activities)
      genes.push_back({{"Overall Gene Activity", text::formatDecimal(a)}});
    return Json{{"name", name}, {"genes", genes}};
  };
  const Json entries = Json::array(
      {entry("A", {1.9}), entry("B", {0.6}), entry("C", {1.4}), entry("D", {1.0}), entry("E", {})});
  const holistic_export::Breakdown breakdown = {
      {"b", ""}, {"a", ""}, {"c", ""}, {"d", ""}, {"e", ""}};
  EXPECT_EQ(holistic_export::buildOverview(entries, breakdown, kDisplay),
            "This holistic summary covers 5 categories: A, B, C, D, E. Your most impacted "
            "categories are A, B, C. Each section provides an overview and gene level "
            "recommendations for that category.");
  // Without entries the sentence about the most impacted categories drops out.
  EXPECT_EQ(holistic_export::buildOverview(Json::array(), {}, kDisplay),
            "This holistic summary covers 0 categories: .  Each section provides an overview and "
            "gene level recommendations for that category.");
  // An overall text in the breakdown replaces the generated sentences, and of the two keys here
  // the later one is used.
  EXPECT_EQ(
      holistic_export::buildOverview(
          entries, {{"overall summary", "First"}, {"acne", "x"}, {"Overall", "Last"}}, kDisplay),
      "Last");
}

// The number of alleles that differ from the reference picks the text: none gives "No Mutation",
// one the heterozygous effect, two the homozygous effect. A blank effect, an unread genotype, a
// dash for an allele or a missing reference gives "N/A".
TEST(SnpPdfRules, MutationEffectsAndCoverage) {
  auto r = [](const char* alleles, const char* ref, const char* het = "Slower") {
    return Json{{"Alleles", alleles},
                {"ref_37", ref},
                {"Heterozygous Effect", het},
                {"Homozygous Effect", "Much slower"}};
  };
  EXPECT_EQ(snp_pdf::mutationEffect(r("A/G", "A")), "Slower");
  EXPECT_EQ(snp_pdf::mutationEffect(r("GG", "a")), "Much slower");
  EXPECT_EQ(snp_pdf::mutationEffect(r("AA", "A")), "No Mutation");
  EXPECT_EQ(snp_pdf::mutationEffect(r("A/G", "A", "  ")), "N/A");
  EXPECT_EQ(snp_pdf::mutationEffect(r("NONE", "A")), "N/A");
  EXPECT_EQ(snp_pdf::mutationEffect(r("-/A", "A")), "N/A");
  EXPECT_EQ(snp_pdf::mutationEffect(r("A/G", "")), "N/A");

  // Two rows count as analysed: the first, and the one with "C/T" under "ALLELES". In the last row
  // the empty "Alleles" is present and hides the other spelling.
  const std::vector<Json> rows = {r("A/G", "A"), r("NONE", "A"), r("na", "A"),
                                  Json{{"ALLELES", "C/T"}},
                                  Json{{"Alleles", ""}, {"ALLELES", "C/T"}}};
  EXPECT_EQ(snp_pdf::analysedCount(rows), 2);
}

TEST(SnpPdfRules, AlleleCellsAndPinnacorZygosity) {
  const auto het = snp_pdf::alleleCellOf("A/G", "A");
  EXPECT_EQ(het.kind, snp_pdf::AlleleCell::Kind::called);
  // The flags follow the allele order: A equals the reference and G differs. The variant count is
  // the number of flags set.
  EXPECT_THAT(het.differs, ElementsAre(false, true));
  EXPECT_EQ(het.variantCount, 1);
  EXPECT_EQ(snp_pdf::alleleCellOf("GG", "A").variantCount, 2);
  // "n/a" marks a position that was not read, while "NONE" is shown as ordinary text.
  EXPECT_EQ(snp_pdf::alleleCellOf(" n/a", "A").kind, snp_pdf::AlleleCell::Kind::notRead);
  EXPECT_EQ(snp_pdf::alleleCellOf("NONE", "A").kind, snp_pdf::AlleleCell::Kind::plain);

  // The arguments are the homozygous and heterozygous effects, the genotype and the beneficial
  // allele. Here T is counted instead of departures from a reference. An empty effect falls back
  // to a standard sentence, zero copies give the "Absent" text whatever the effects say, and a
  // dash gives nothing.
  EXPECT_EQ(snp_pdf::zygosityExplanation("", "", "C/T", "t"),
            "Heterozygous - one beneficial allele");
  EXPECT_EQ(snp_pdf::zygosityExplanation("Hom", "Het", "T/T", "t"), "Hom");
  EXPECT_EQ(snp_pdf::zygosityExplanation("Hom", "Het", "C/C", "T"),
            "Absent - no beneficial alleles present");
  EXPECT_EQ(snp_pdf::zygosityExplanation("Hom", "Het", "-/T", "T"), "");
  // Lower sorts first: two beneficial alleles give 0 and one gives 1. A row that names no
  // beneficial allele gets 2.
  EXPECT_EQ(snp_pdf::zygosityPriority(Json{{"ALLELES", "T/T"}, {"Allele", "T"}}), 0);
  EXPECT_EQ(snp_pdf::zygosityPriority(Json{{"ALLELES", "C/T"}, {"Allele", "T"}}), 1);
  EXPECT_EQ(snp_pdf::zygosityPriority(Json{{"ALLELES", "C/T"}}), 2);
}

TEST(SnpPdfRules, SanitisingGroupingAndPanels) {
  // General text loses typographic dashes and quotes but keeps the arrow. Card text goes further
  // and spells out arrows, degree and plus-minus signs and the ellipsis.
  EXPECT_EQ(snp_pdf::sanitizeForPdf("A\u2013B \u201Cq\u201D \u2192"), "A-B \"q\" \u2192");
  EXPECT_EQ(snp_pdf::sanitizeCardText("A\u2192B 5\u00B0 \u00B1\u2026"), "A->B 5 deg +/-...");
  EXPECT_EQ(snp_pdf::panelOf("pinnacor"), snp_pdf::SnpPanel::pinnacor);
  EXPECT_EQ(snp_pdf::panelOf("histamineV2"), snp_pdf::SnpPanel::histamine);
  // An unknown panel key falls back to skincare and is not an error.
  EXPECT_EQ(snp_pdf::panelOf("whatever"), snp_pdf::SnpPanel::skincare);

  std::vector<Json> rows = {Json{{"Category", "acne"}, {"Gene", "B"}},
                            Json{{"Category", "Zinc"}, {"Gene", "A"}},
                            Json{{"Category", ""}, {"Gene", "C"}}};
  snp_pdf::sortRows(rows, snp_pdf::SnpPanel::skincare);
  const auto groups = snp_pdf::groupByCategory(rows);
  std::vector<std::string> names;
  for (const auto& [name, members] : groups)
    names.push_back(name);
  // Categories compare by byte, so the empty one leads and upper-case Zinc comes before lower-case
  // acne.
  EXPECT_THAT(names, ElementsAre("", "Zinc", "acne"));
}

TEST(SnpPdfRules, ExportRowsReadAliasesAndFillCategories) {
  const Json base = Json::parse(
      R"({"Genotype": "A/G", "Ref": "A", "RSID": "rs1", "Gene": "HNMT", "category": null})");
  const Json row = snp_pdf::exportRowOf(base);
  // The exported row has a fixed set of members whatever the source held: five members go in and
  // thirteen come out, and the null category becomes an empty string.
  EXPECT_EQ(row.size(), 13u);
  EXPECT_EQ(row["Alleles"], "A/G");
  EXPECT_EQ(row["ref_37"], "A");
  EXPECT_EQ(row["rsid"], "rs1");
  EXPECT_EQ(row["Category"], "");
  // An empty string counts as a value and stops the search through the aliases, while null lets it
  // go on to the next spelling.
  EXPECT_EQ(snp_pdf::exportRowOf(Json{{"Alleles", ""}, {"ALLELES", "C/T"}})["Alleles"], "");
  EXPECT_EQ(snp_pdf::exportRowOf(Json{{"Alleles", nullptr}, {"ALLELES", "C/T"}})["Alleles"], "C/T");

  std::vector<Json> rows = {base, Json{{"Category", "Kept"}, {"Gene", "HNMT"}}};
  // A missing category takes the first one mapped to the gene; one that is already there is left
  // alone.
  snp_pdf::fillMissingCategories(rows, {{"HNMT", {"Methylation", "Other"}}});
  EXPECT_EQ(rows[0]["Category"], "Methylation");
  EXPECT_EQ(rows[1]["Category"], "Kept");
}

}  // namespace
}  // namespace ov
