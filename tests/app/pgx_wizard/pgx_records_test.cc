// The PGx table's dialect, its records and the level rule, from small synthetic tables.
#include <gtest/gtest.h>

#include "app/pgx_wizard/hla_allergy_association.h"
#include "app/pgx_wizard/pgx_csv_reader.h"
#include "app/pgx_wizard/pgx_record.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"

namespace ov {
namespace {

using testing::pgxFixture;
using Fields = std::vector<std::string>;

// Takes PGx CSV text from single lines up to whole tables and checks what comes out at each level:
// split fields, parsed records, then the values worked out from a record such as its alerts, link
// and function level. The inline cases run through loops that stream the input into the failure
// message, so a broken case names itself. Larger tables come from fixture files read by name, so
// the expected values here and the rows of those files have to change together. The last test does
// the same for the HLA allergy table.
TEST(PgxCsvLine, SplitsQuotesAndTrims) {
  const struct {
    const char* line;
    Fields fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,b,", {"a", "b", ""}},
      {"", {""}},
      {" a , b ", {"a", "b"}},
      {"\"x, y\",z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\",2", {"say \"hi\"", "2"}},
      {"ab\"c,d\"e,f", {"abc,de", "f"}},
      {"\"open, to the end,3", {"open, to the end,3"}},
      {"\"  padded  \",x\r", {"padded", "x"}},
      {"\xEF\xBB\xBFhead,x", {"head", "x"}},
      {"\"\",x", {"", "x"}},
      {"a,\"\"\"\"", {"a", "\""}},
      {"\" q \"\" \",", {"q \"", ""}},
      {"x\"\"y, \"a\"b\" ,https://cpicpgx.org/guidelines/",
       {"xy", "ab ,https://cpicpgx.org/guidelines/"}},
  };
  for (const auto& c : cases) {
    // A quote may open anywhere in a field: ab"c,d"e,f gives "abc,de" and "f", because the comma
    // between the quotes is text. A doubled quote is a literal quote only inside a quoted part, so
    // x""y opens and closes an empty part and gives "xy". Trimming comes after unquoting, which is
    // why padding inside quotes goes too.
    EXPECT_EQ(pgx::parseCsvLine(c.line), c.fields) << c.line;
  }
}

TEST(PgxTable, ReadsTheDialectFixture) {
  const PgxRecordList records = parsePgxTable(pgxFixture("dialect.csv"));
  ASSERT_EQ(records.size(), 3u);  // the short row and the unclosed quote's row are skipped

  // Records keep the order of the table's rows, so the fixed indexes below rely on the fixture's
  // row order.
  const PgxRecord& clopidogrel = *records[0];
  EXPECT_EQ(clopidogrel.drugRx, "Clopidogrel, oral");
  EXPECT_EQ(clopidogrel.geneSymbol, "CYP2C19");
  EXPECT_EQ(clopidogrel.fdaPhenotype, "Reduced \"active\" metabolite");
  EXPECT_EQ(clopidogrel.disease, "Stroke");  // the line's carriage return is not part of it
  // Activity is optional, and this comparison fails on a missing value as well: a zero in the
  // table has to stay distinct from no value.
  EXPECT_EQ(clopidogrel.normalActivity, 0.0);
  // The word "None" is kept as the field's text and only the alert check treats it as no reaction.
  EXPECT_EQ(clopidogrel.adr, "None");
  EXPECT_FALSE(clopidogrel.hasAdrAlert());
  EXPECT_FALSE(clopidogrel.hasAlert());

  const PgxRecord& codeine = *records[1];
  EXPECT_FALSE(codeine.phenotype.has_value());       // "NULL"
  EXPECT_FALSE(codeine.normalActivity.has_value());  // " null "
  EXPECT_FALSE(codeine.adr.has_value());
  EXPECT_TRUE(codeine.isHla);
  EXPECT_FALSE(codeine.hasHlaWarning());  // no risk allele
  EXPECT_FALSE(codeine.hasAlert());

  const PgxRecord& abacavir = *records[2];  // more fields than the header: read
  EXPECT_EQ(abacavir.drugRx, "Abacavir");
  EXPECT_TRUE(abacavir.hasAdrAlert());
  EXPECT_TRUE(abacavir.hasHlaWarning());
  EXPECT_EQ(abacavir.hlaRiskAllele, "HLA-B*57:01");
  EXPECT_EQ(abacavir.disease, "HIV");
}

TEST(PgxTable, EmptyAndHeaderOnlyTablesHaveNoRecords) {
  // The last text has a header, a blank line and a line holding just a carriage return, and
  // neither of those two lines becomes a record.
  for (const std::string& text : {std::string(), std::string("drug_rx,gene_symbol"),
                                  pgxFixture("header_only.csv"), std::string("a,b\n\n\r\n")}) {
    EXPECT_TRUE(parsePgxTable(text).empty()) << text;
  }
}

TEST(PgxTable, MalformedNumbersRejectRowsOrLeaveValuesMissing) {
  const PgxRecordList records = parsePgxTable(pgxFixture("malformed_numbers.csv"));
  std::vector<std::string> drugs;
  for (const auto& r : records)
    drugs.push_back(r->drugRx);
  // Rejected rows show up only by their absence here, so the whole list of names is compared,
  // order included.
  EXPECT_EQ(drugs, (std::vector<std::string>{"Keep", "Signed", "Dots"}));

  EXPECT_DOUBLE_EQ(*records[0]->normalActivity, 0.1);
  EXPECT_FALSE(records[0]->rxRanking.has_value());  // "abc" keeps the row
  EXPECT_EQ(records[0]->diseaseId, 7);
  EXPECT_DOUBLE_EQ(*records[1]->normalActivity, -0.5);
  EXPECT_EQ(records[1]->rxRanking, -3);
  // Trailing characters void the whole number: "12x" is missing, not 12, and the row itself stays.
  EXPECT_FALSE(records[1]->diseaseId.has_value());  // "12x"
  EXPECT_DOUBLE_EQ(*records[2]->normalActivity, 0.5);
  EXPECT_EQ(records[2]->rxRanking, 7);
}

TEST(PgxRecordFields, IsHlaAndAdrWords) {
  const Fields header{"drug_rx", "gene_symbol", "is_hla", "hla_risk_allele", "adr"};
  const struct {
    const char* isHla;
    const char* adr;
    bool hla;
    bool adrAlert;
  } cases[] = {
      {"TRUE", "", true, false},    {"1", "none", true, false},   {"true", "NONE", true, false},
      {"yes", "Rash", false, true}, {"0", "None ", false, false}, {"", "null", false, false},
  };
  for (const auto& c : cases) {
    // The risk allele is the same in each case, so the HLA warning can change only with the is_hla
    // word. "TRUE", "1" and "true" set it, while "yes", "0" and an empty field do not.
    const PgxRecord r = PgxRecord::fromCsvRow({"D", "G", c.isHla, "HLA-B*58:01", c.adr}, header);
    EXPECT_EQ(r.isHla, c.hla) << c.isHla;
    EXPECT_EQ(r.hasHlaWarning(), c.hla) << c.isHla;
    EXPECT_EQ(r.hasAdrAlert(), c.adrAlert) << c.adr;
  }
  // A "NULL" drug and a gene column that the header lacks both come out as empty text, and the
  // record is still built.
  const PgxRecord missing = PgxRecord::fromCsvRow({"NULL", "x"}, {"drug_rx", "other"});
  EXPECT_EQ(missing.drugRx, "");
  EXPECT_EQ(missing.geneSymbol, "");
}

TEST(PgxRecordFields, LinkPrefersResearchThenAnnotationThenPaper) {
  const Fields header{"research_link", "phenotype_annotation_url", "hla_paper_link"};
  EXPECT_EQ(PgxRecord::fromCsvRow({"r", "a", "p"}, header).link(), "r");
  EXPECT_EQ(PgxRecord::fromCsvRow({"", "a", "p"}, header).link(), "a");
  // The word "null" counts as missing just as an empty field does, so the choice moves on past
  // both to the paper.
  EXPECT_EQ(PgxRecord::fromCsvRow({"null", "", "p"}, header).link(), "p");
  EXPECT_FALSE(PgxRecord::fromCsvRow({"", "", ""}, header).link().has_value());
}

TEST(PgxFunctionLevelRule, EveryWordAndActivity) {
  const PgxRecordList records = parsePgxTable(pgxFixture("levels.csv"));
  const std::map<std::string, PgxFunctionLevel> expected{
      {"G_UNKNOWN", PgxFunctionLevel::unknown},
      {"G_NORESULT", PgxFunctionLevel::unknown},
      {"G_POOR", PgxFunctionLevel::poor},
      {"G_INTER", PgxFunctionLevel::intermediate},
      {"G_ULTRA", PgxFunctionLevel::increased},
      {"G_INCR", PgxFunctionLevel::increased},
      {"G_DECR", PgxFunctionLevel::decreased},
      {"G_REDUCED", PgxFunctionLevel::decreased},
      {"G_ACT1", PgxFunctionLevel::normal},
      {"G_ACT0", PgxFunctionLevel::notNormal},
      {"G_ACTHALF", PgxFunctionLevel::unknown},
      {"G_NONNORMAL", PgxFunctionLevel::notNormal},
      {"G_NONNORMAL2", PgxFunctionLevel::notNormal},
      {"G_NORMAL", PgxFunctionLevel::normal},
      {"G_NORMAL1", PgxFunctionLevel::normal},
      {"G_NORMALHALF", PgxFunctionLevel::unknown},
      {"G_NOTHING", PgxFunctionLevel::unknown},
  };
  std::size_t checked = 0;
  for (const auto& r : records) {
    // Rows are matched by gene symbol, not by position, and a fixture row whose symbol is not in
    // the map is passed over.
    const auto level = expected.find(r->geneSymbol);
    if (level == expected.end())
      continue;
    EXPECT_EQ(r->functionLevel(), level->second) << r->geneSymbol;
    ++checked;
  }
  // Without this count, an expected gene that vanished from the fixture would go unnoticed, since
  // the loop visits only the rows that exist.
  EXPECT_EQ(checked, expected.size());
  EXPECT_STREQ(label(PgxFunctionLevel::unknown), "No result");
  EXPECT_STREQ(label(PgxFunctionLevel::notNormal), "Not normal");
  // Sorting by level puts poor before normal and leaves genes without a result after both.
  EXPECT_LT(sortOrder(PgxFunctionLevel::poor), sortOrder(PgxFunctionLevel::normal));
  EXPECT_LT(sortOrder(PgxFunctionLevel::normal), sortOrder(PgxFunctionLevel::unknown));
}

TEST(HlaAllergyTable, ReadsRowsWithMissingValues) {
  const HlaAllergyList rows = parseHlaAllergyTable(pgxFixture("hla.csv"));
  // The assertion stops the test before the indexing below could run past a shorter list.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].hlaGene, "HLA-B");
  EXPECT_EQ(rows[0].diseaseSusceptibility, "Abacavir hypersensitivity");
  EXPECT_FALSE(rows[0].diseaseProtective.has_value());
  EXPECT_FALSE(rows[1].serotype.has_value());
  EXPECT_EQ(rows[1].diseaseProtective, "Type 1 diabetes");
  EXPECT_FALSE(rows[2].diseaseSusceptibility.has_value());
}

}  // namespace
}  // namespace ov
