// The pure rules of the trait reports: result-file parsing, the activity filter, cell formatting,
// gene-table sorting, the SNP report's genotype rules and the heatmap preparation.
#include <gtest/gtest.h>

#include "app/trait_reports/gene_table_logic.h"
#include "app/trait_reports/heatmap_data.h"
#include "app/trait_reports/report_request_documents.h"
#include "app/trait_reports/snp_report_logic.h"
#include "app/trait_reports/trait_parsing.h"

namespace ov {
namespace {

using json::Json;
using namespace trait_parsing;

// A heading is one to six hash signs followed by a blank, and it may be indented. Seven hashes, or
// a hash with no blank after it, stay in the body as plain text. Text before the first heading is
// dropped. Bodies are trimmed at their ends while inner empty lines and indents survive, and the
// heading text loses its trailing blank and carriage return.
TEST(TraitParsing, MarkdownSectionsAtHeadings) {
  const std::string text =
      "Preamble line\n# One\nfirst\n\n  second  \n####### not a heading\n#nospace\n"
      "  ## Genetic Histamine Profile Summary \r\nbody\n### Empty\n###### Six\nlast";
  const std::vector<SummarySection> expected = {
      {"One", "first\n\n  second  \n####### not a heading\n#nospace"},
      {"Genetic Histamine Profile Summary", "body"},
      {"Empty", ""},
      {"Six", "last"},
  };
  EXPECT_EQ(parseMarkdownSections(text), expected);
  // Text without a heading gives no section at all, not one section with an empty title.
  EXPECT_TRUE(parseMarkdownSections("no headings\nat all").empty());
}

// The parser picks the brace-delimited objects out of the surrounding prose and merges their text
// members into one map.
TEST(TraitParsing, ExplanationsFromFlatObjectsInProse) {
  // A preamble, two objects (one with a number member) and a last brace never closed.
  const std::string text =
      "Here are the genes:\n{\"AOC1\": \"Breaks down histamine.\"} and then\n"
      "{\"HNMT\": \"Methylates it.\", \"score\": 3}\n{\"MAOB\": \"never closed\"";
  const auto explanations = parseGeneExplanations(text);
  // A size of two shows that the number member "score" and the unclosed MAOB object were left out.
  // It is asserted before the lookups because at() throws on a missing key.
  ASSERT_EQ(explanations.size(), 2u);
  EXPECT_EQ(explanations.at("AOC1"), "Breaks down histamine.");
  EXPECT_EQ(explanations.at("HNMT"), "Methylates it.");
  // A brace pair that is not JSON is skipped without an exception, and an empty object adds
  // nothing.
  EXPECT_TRUE(parseGeneExplanations("{not json} {}").empty());
}

// The repair turns code points back into single bytes and keeps the result only if those bytes
// form valid UTF-8. The en dash is E2 80 93; read as Latin-1 and encoded again it becomes C3 A2,
// C2 80, C2 93, which is the first input.
TEST(TraitParsing, Utf8ReadAsLatin1IsRepaired) {
  // The literal is split because a hex escape takes in the hex digits that follow it: written as
  // one piece, \x93 would swallow the 4 and the 8.
  EXPECT_EQ(fixUtf8Encoding("12\xC3\xA2\xC2\x80\xC2\x93"
                            "48"),
            "12–48");                                        // "12â\u0080\u009348"
  EXPECT_EQ(fixUtf8Encoding("12–48"), "12–48");              // beyond Latin-1: unchanged
  EXPECT_EQ(fixUtf8Encoding("caf\xC3\xA9"), "caf\xC3\xA9");  // Latin-1 "é" alone is no UTF-8
  EXPECT_EQ(fixUtf8Encoding("plain"), "plain");
}

// Underscores and hyphens become blanks, the ends are trimmed and the first letter of a word is
// raised, also when it is not ASCII. Input of blanks alone gives an empty string.
TEST(TraitParsing, DisplayCase) {
  const std::pair<const char*, const char*> cases[] = {
      {" histamine_intolerance-risk ", "Histamine Intolerance Risk"},
      {"dao deficiency", "Dao Deficiency"},
      {"anti-pollution", "Anti Pollution"},
      {"  ", ""},
      {"élan vital", "Élan Vital"},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(toDisplayCase(input), expected) << input;
}

// A row is dropped when its activity is typical (1, as a number or as text) or when there is none:
// missing, null or "n/a" with blanks around it. There is no tolerance around 1, so 1.05 is kept.
// Text that is no number is kept too, and so is true, which does not count as 1.
TEST(TraitParsing, ActivityFilter) {
  const std::pair<Json, bool> cases[] = {
      {Json{{"Overall Gene Activity", 1}}, false},
      {Json{{"Overall Gene Activity", 1.0}}, false},
      {Json{{"Overall Gene Activity", "1.0"}}, false},
      {Json{{"Overall Gene Activity", " n/a "}}, false},
      {Json{{"Overall Gene Activity", nullptr}}, false},
      {Json{{"Gene", "AOC1"}}, false},
      {Json{{"Overall Gene Activity", "1.05"}}, true},
      {Json{{"Overall Gene Activity", "high"}}, true},
      {Json{{"Overall Gene Activity", 0.8}}, true},
      {Json{{"Overall Gene Activity", true}}, true},
  };
  for (const auto& [row, kept] : cases)
    EXPECT_EQ(passesActivityFilter(row), kept) << row.dump();
}

TEST(GeneTable, FormatValue) {
  // Each value needs a name because formatValue takes a pointer, where nullptr stands for a member
  // the row does not have.
  const Json a = 0.625, b = 2, c = " 0.8 ", d = "high", e = "None specified. — A, B",
             f = "None specified.", g = "  Quercetin; DAO  ", h = nullptr;
  // A fraction is shown as a rounded percentage: 0.625 is 62.5 and prints as 63%. The 2 below
  // prints as it stands and does not become 200%, while numeric text such as " 0.8 " is treated
  // like a number.
  EXPECT_EQ(formatValue("Overall Gene Activity", &a), "63%");
  EXPECT_EQ(formatValue("Overall Gene Activity", &b), "2");
  EXPECT_EQ(formatValue("Overall Gene Activity", &c), "80%");
  EXPECT_EQ(formatValue("Overall Gene Activity", &d), "high");
  // In the intervention columns a leading "None specified." gives way to the items behind it, but
  // it stays when nothing follows. These columns are also trimmed; "Things to Avoid" is passed
  // through with its blanks.
  EXPECT_EQ(formatValue("Non-Pharmaceutical Interventions, Supplements, Herbs, etc", &e), "A, B");
  EXPECT_EQ(formatValue("Most Relevant Pharmaceutical Interventions", &f), "None specified.");
  EXPECT_EQ(formatValue("Most Relevant Pharmaceutical Interventions", &g), "Quercetin; DAO");
  EXPECT_EQ(formatValue("Things to Avoid", &g), "  Quercetin; DAO  ");
  EXPECT_EQ(formatValue("Category", nullptr), "null");
  EXPECT_EQ(formatValue("Category", &h), "null");
}

// A column title is resolved to the row member that holds its data: "Activity" reads "Overall Gene
// Activity", and "Full Gene Name" falls back to "Gene Name". A column with no data prints "null".
TEST(GeneTable, CellsReadSourceColumnsAndFullNameStandIns) {
  const Json row = {
      {"Gene", "AOC1"}, {"Gene Name", "amine oxidase"}, {"Overall Gene Activity", 0.8}};
  EXPECT_EQ(cellText(row, "Activity", kColumnDisplayNames), "80%");
  EXPECT_EQ(cellText(row, "Full Gene Name", kColumnDisplayNames), "amine oxidase");
  EXPECT_EQ(cellText(row, "Category", kColumnDisplayNames), "null");
  const GeneDetails details = geneDetailsOf(row, kColumnDisplayNames, {{"AOC1", " text "}});
  EXPECT_EQ(details.fullName, "amine oxidase");
  EXPECT_EQ(details.activity, "80%");
  EXPECT_EQ(details.explanation, "text");
  // A row without a gene is named "Unknown", and that name is also the key for its explanation.
  // The rsID spelling is accepted for the identifier.
  const GeneDetails unknown = geneDetailsOf(Json{{"rsID", "rs1"}}, kColumnDisplayNames,
                                            {{"Unknown", "stored under Unknown"}});
  EXPECT_EQ(unknown.gene, "Unknown");
  EXPECT_EQ(unknown.explanation, "stored under Unknown");
  EXPECT_EQ(unknown.rsid, "rs1");
}

// Absent values count as greater than present ones, so they come last ascending and first
// descending. By activity C has 0.8, B 1.3 and A none, which gives CBA and then ABC. Numbers and
// numeric text sort together.
TEST(GeneTable, SortingPutsAbsentValuesLastAscendingFirstDescending) {
  std::vector<Json> rows = {{{"Gene", "B"}, {"Overall Gene Activity", 1.3}},
                            {{"Gene", "A"}},
                            {{"Gene", "C"}, {"Category", "x"}, {"Overall Gene Activity", "0.8"}}};
  // The rows are captured by reference, so each call reads the order left by the latest sort.
  const auto genes = [&] {
    std::string order;
    for (const Json& row : rows)
      order += row["Gene"].get<std::string>();
    return order;
  };
  sortGeneRows(rows, "Activity", kColumnDisplayNames, true);
  EXPECT_EQ(genes(), "CBA");
  sortGeneRows(rows, "Activity", kColumnDisplayNames, false);
  EXPECT_EQ(genes(), "ABC");
  sortGeneRows(rows, "Category", kColumnDisplayNames, true);
  // A and B both lack a category, so just the place of C is checked and nothing is promised about
  // the order of the tied rows.
  EXPECT_EQ(genes().front(), 'C');
  sortGeneRows(rows, "Category", kColumnDisplayNames, false);
  EXPECT_EQ(genes().back(), 'C');
}

TEST(GeneTable, AccordionLinesSkipItemListsAndShowSourceValues) {
  const Json row = {{"Gene", "AOC1"},
                    {"Activity", "own"},
                    {"Overall Gene Activity", 0.5},
                    {kNonPharmaItemsColumn, "A, B"}};
  const auto lines = accordionLines(row, kColumnDisplayNames);
  // Four members give three lines because the item list is left out. The assertion also guards the
  // index below.
  ASSERT_EQ(lines.size(), 3u);
  // The row's own "Activity" text loses to the source column: 0.5 is shown as 50%, not "own".
  EXPECT_EQ(lines[1], (std::pair<std::string, std::string>{"Activity", "50%"}));
  EXPECT_EQ(accordionTitle(Json{{"Gene", nullptr}}), "Unknown");
}

// A call compares both alleles with the reference, ignoring case. One difference is heterozygous
// and two are a homozygous variant; the differing effect texts "one" and "two" show which column
// was read.
TEST(SnpReport, GenotypesAndZygosity) {
  const auto row = [](const char* genotype, const char* ref, const char* het = "one") {
    return Json{{"Genotype", genotype},
                {"ref", ref},
                {"Heterozygous Effect", het},
                {"Homozygous Effect", "two"}};
  };
  auto call = snp_report::callOf(row("A/G", "a"));
  // Asserted because the lines below dereference the result.
  ASSERT_TRUE(call);
  EXPECT_EQ(call->zygosity, snp_report::Zygosity::heterozygous);
  EXPECT_EQ(call->alleles, (std::vector<std::string>{"A", "G"}));
  EXPECT_EQ(call->effect, "one");
  EXPECT_EQ(snp_report::callOf(row("GG", "A"))->zygosity, snp_report::Zygosity::homozygousVariant);
  // No call comes from a genotype equal to the reference, from a word for an unread result, or
  // from anything but two alleles.
  for (const char* hidden : {"A/A", "na", "NONE", "null", "", "A", "A/G/T"})
    EXPECT_FALSE(snp_report::callOf(row(hidden, "A"))) << hidden;
  EXPECT_FALSE(snp_report::callOf(row("A/G", "")));
  // A blank effect does not undo the call, but it keeps the row out of the table.
  EXPECT_TRUE(snp_report::callOf(row("A/G", "A", " ")));
  EXPECT_FALSE(snp_report::inTable(row("A/G", "A", " ")));
  // With a slash or blank between them alleles may be longer than one letter. Without a separator
  // exactly two letters are accepted, so "AGT" gives none.
  EXPECT_EQ(snp_report::parseAlleles("DEL/INS"), (std::vector<std::string>{"DEL", "INS"}));
  EXPECT_EQ(snp_report::parseAlleles("a g"), (std::vector<std::string>{"A", "G"}));
  EXPECT_TRUE(snp_report::parseAlleles("AGT").empty());
}

TEST(SnpReport, AliasesStopAtAPresentNull) {
  const Json row = {{"Gene", nullptr}, {"rsID", "rs9"}, {"Gene Function", " f "}};
  EXPECT_EQ(snp_report::rowText(row, "Gene"), "");
  // A gene that is present but null yields "Unknown", with the identifier as subtitle. When the
  // gene member is missing altogether, the identifier becomes the title.
  EXPECT_EQ(snp_report::headingOf(row).title, "Unknown");
  EXPECT_EQ(snp_report::headingOf(row).subtitle, "rs9");
  EXPECT_EQ(snp_report::headingOf(Json{{"rsid", "rs1"}}).title, "rs1");
  EXPECT_EQ(snp_report::rowText(row, "No such column"), "");
}

TEST(SnpReport, SortingIsTextualAndByEffectForMutationEffect) {
  std::vector<Json> rows = {{{"rsid", "rs9"}, {"Homozygous Effect", "b"}},
                            {{"rsid", "rs10"}, {"Heterozygous Effect", "C"}},
                            {{"rsid", "RS2"}, {"Heterozygous Effect", "a"}}};
  // Identifiers are compared as text without regard to case: rs10, RS2, rs9. Numeric order would
  // put RS2 first, and so would a case-sensitive comparison.
  snp_report::sortRows(rows, "rsid", true);
  EXPECT_EQ(rows[0]["rsid"], "rs10");
  EXPECT_EQ(rows[1]["rsid"], "RS2");
  // The key is whichever effect the row has: b, C and a. Descending without regard to case that is
  // C, b, a, so rs10 leads and RS2 ends.
  snp_report::sortRows(rows, "Mutation Effect", false);
  EXPECT_EQ(rows[0]["rsid"], "rs10");
  EXPECT_EQ(rows[2]["rsid"], "RS2");
}

// Genes and items are each sorted and become the two axes, gene first in value(). A cell holds the
// distance of the activity from 1 divided by the ranking, and a row without a ranking divides by
// 1. Item lists split at semicolons, commas and line breaks.
TEST(Heatmap, ItemsGenesAndIntensities) {
  const std::vector<Json> rows = {
      {{"Gene", "AOC1"},
       {"Overall Gene Activity", 0.4},
       {"Gene Ranking", 2},
       {kNonPharmaItemsColumn, "Vitamin C; Quercetin,\nZinc"}},
      {{"Gene", "AOC1"}, {"Overall Gene Activity", "1.6"}, {kNonPharmaItemsColumn, "Zinc"}},
      {{"Overall Gene Activity", "high"}, {"Gene ranking", "-3"}, {kNonPharmaItemsColumn, "Iron"}},
      {{"Gene", "HNMT"}, {"Overall Gene Activity", 0.1}},
  };
  const HeatmapData data = HeatmapData::prepare(rows, kColumnDisplayNames, kNonPharmaItemsLabel);
  EXPECT_EQ(data.genes, (std::vector<std::string>{"AOC1", "HNMT", "Unknown"}));
  EXPECT_EQ(data.interventions,
            (std::vector<std::string>{"Iron", "Quercetin", "Vitamin C", "Zinc"}));
  EXPECT_NEAR(data.value(0, 2), 0.3, 1e-9);  // |0.4 - 1| / 2
  EXPECT_NEAR(data.value(0, 3), 0.6, 1e-9);  // the later row of AOC1 and Zinc wins
  EXPECT_EQ(data.value(2, 0), 0.0);          // "high" counts as typical
  // HNMT lists no items, yet it keeps its place on the gene axis with zero cells.
  EXPECT_EQ(data.value(1, 1), 0.0);
  EXPECT_NEAR(data.max, 0.6, 1e-9);
  // Without items for the chosen label the data counts as empty, even though the rows have genes.
  EXPECT_TRUE(HeatmapData::prepare(rows, kColumnDisplayNames, kPharmaItemsLabel).empty());
}

TEST(ReportRequestDocuments, RecordsDecodedFromTheAnswer) {
  const Json record = {{"status", "pending"}};
  // Each outer dump wraps the text in another JSON string, so the reader has to decode twice more
  // after parsing the answer before it reaches the object.
  const std::string twice = Json(Json(record.dump()).dump()).dump();
  const std::string data =
      "{\"getReportRequestSecure\":{\"found\":true,\"reportRequest\":" + twice + "}}";
  EXPECT_EQ(readReportRequest(data), record);
  // No answer, found set to false and a missing record all mean "no request" and give an empty
  // result. A record of the wrong type or an unreadable answer throws instead, so callers can tell
  // failure from absence.
  EXPECT_FALSE(readReportRequest(std::nullopt));
  EXPECT_FALSE(readReportRequest(
      std::string("{\"getReportRequestSecure\":{\"found\":false,\"reportRequest\":{}}}")));
  EXPECT_FALSE(readReportRequest(std::string("{\"getReportRequestSecure\":{\"found\":true}}")));
  EXPECT_THROW(readReportRequest(std::string(
                   "{\"getReportRequestSecure\":{\"found\":true,\"reportRequest\":[1]}}")),
               std::runtime_error);
  EXPECT_THROW(readReportRequest(std::string("not json")), std::runtime_error);
  EXPECT_FALSE(createReportRequestVariables("skincareV2", "id").contains("report_custID"));
}

}  // namespace
}  // namespace ov
