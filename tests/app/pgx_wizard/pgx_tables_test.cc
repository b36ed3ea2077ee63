// The result views' rows without widgets: columns per path, filters, sources, sorts and cells.
#include <gtest/gtest.h>

#include "app/pgx_wizard/pgx_hla_table_model.h"
#include "app/pgx_wizard/pgx_links.h"
#include "app/pgx_wizard/pgx_result_filters.h"
#include "app/pgx_wizard/pgx_results_table_model.h"

namespace ov {
namespace {

// Parses short inline CSV texts into shared constant lists, hands them to the table models and
// reads back headings, rows, count lines and cell texts as plain strings. A model is given its
// path and list first, then sort, text filter and source choices, and its filtered rows reflect
// these together. Handing over the same list again keeps those choices, while another list drops
// them. The later tests call free functions that filter alerts, split drug summaries and build
// links from values made by hand.
std::shared_ptr<const PgxRecordList> table(const std::string& csv) {
  return std::make_shared<const PgxRecordList>(parsePgxTable(csv));
}

// Keeps the order of the records it is given, so comparing one column checks both which rows
// passed a filter and how they were sorted.
std::vector<std::string> column(const PgxRecordList& records, PgxColumnKind kind) {
  std::vector<std::string> out;
  for (const auto& r : records)
    out.push_back(PgxResultsTableModel::cellText(*r, kind));
  return out;
}

std::vector<std::string> titles(const std::vector<PgxColumn>& columns) {
  std::vector<std::string> out;
  for (const auto& c : columns)
    out.push_back(c.title);
  return out;
}

// Column positions matter beyond the display: sort() takes an index, so moving a column within a
// path changes what a call such as sort(3) sorts by.
TEST(PgxResultsTable, ColumnsFollowThePath) {
  using E = PgxExplorationPath;
  using D = PgxDrugPath;
  EXPECT_EQ(
      titles(pgxColumnsForPath(E::drugs, D::searchByName)),
      (std::vector<std::string>{"Gene", "Phenotype", "Function", "FDA Guidance", "ADR", "Link"}));
  EXPECT_EQ(titles(pgxColumnsForPath(E::drugs, D::top250Rx)).front(), "Rank");
  EXPECT_EQ(
      titles(pgxColumnsForPath(E::enzymes, PgxDrugPath::none)),
      (std::vector<std::string>{"Drug", "Indication", "Approval", "Ranking", "Disease", "Link"}));
  EXPECT_EQ(titles(pgxColumnsForPath(E::alerts, D::searchByName))[2], "Alert Type");
  EXPECT_EQ(titles(pgxColumnsForPath(E::none, D::none)),
            (std::vector<std::string>{"Drug", "Gene", "Phenotype", "Function", "Link"}));
}

TEST(PgxResultsTable, RankingSortsAMissingRankAs999) {
  PgxResultsTableModel model;
  // The path is set before sorting because it decides which column index 3 stands for.
  model.setPath(PgxExplorationPath::enzymes, PgxDrugPath::none);
  model.setRecords(table("drug_rx,gene_symbol,rx_ranking\nA,G,1000\nB,G,\nC,G,998\nD,G,1\n"));
  model.sort(3);  // "Ranking"
  // The ranks are 1000, missing, 998 and 1. With the missing one read as 999 the ascending order
  // is 1, 998, 999, 1000, which is D, C, B, A.
  EXPECT_EQ(column(model.filteredRecords(""), PgxColumnKind::drug),
            (std::vector<std::string>{"D", "C", "B", "A"}));
  EXPECT_EQ(model.sortColumnIndex(), 3);
  EXPECT_TRUE(model.sortAscending());
  // Sorting by the column that is already sorted turns the direction round.
  model.sort(3);
  EXPECT_FALSE(model.sortAscending());
  EXPECT_EQ(column(model.filteredRecords(""), PgxColumnKind::drug),
            (std::vector<std::string>{"A", "B", "C", "D"}));
  // The 999 serves the ordering only, and the cell of a missing rank still shows a dash.
  EXPECT_EQ(column(model.filteredRecords(""), PgxColumnKind::ranking),
            (std::vector<std::string>{"1000", "-", "998", "1"}));
}

TEST(PgxResultsTable, GeneSortsByCharacterCodes) {
  PgxResultsTableModel model;
  model.setPath(PgxExplorationPath::drugs, PgxDrugPath::searchByName);
  model.setRecords(table("drug_rx,gene_symbol\nx,cyp2d6\nx,a\nx,CYP2C19\nx,Zz\n"));
  model.sort(0);
  // Capital letters have lower codes than small ones: C is 67, Z is 90, a is 97 and c is 99, so
  // "Zz" comes before "a".
  EXPECT_EQ(column(model.filteredRecords(""), PgxColumnKind::gene),
            (std::vector<std::string>{"CYP2C19", "Zz", "a", "cyp2d6"}));
}

TEST(PgxResultsTable, FilterSourcesAndCountLine) {
  PgxResultsTableModel model;
  auto records = table(
      "drug_rx,gene_symbol,disease,fda_phenotype,data_source\n"
      "Aspirin,CYP2C9,Pain,,CPIC\nWarfarin,VKORC1,,Bleeding risk,FDA\nOther,G,,,\n"
      "Lower,G,,,cpic\n");
  model.setRecords(records);
  // Sources are distinct by exact case and sorted by character code, and the row without a source
  // adds no empty entry.
  EXPECT_EQ(model.availableDataSources(), (std::vector<std::string>{"CPIC", "FDA", "cpic"}));
  EXPECT_EQ(model.countLine(""), (std::pair<std::string, std::string>{"4 results", ""}));
  // The text filter ignores case and also looks at fields other than the drug name: "PAIN" finds
  // Aspirin by its disease, and "bleeding" finds Warfarin by its FDA phenotype.
  EXPECT_EQ(column(model.filteredRecords("PAIN"), PgxColumnKind::drug),
            (std::vector<std::string>{"Aspirin"}));
  EXPECT_EQ(column(model.filteredRecords("bleeding"), PgxColumnKind::drug),
            (std::vector<std::string>{"Warfarin"}));
  // The first part uses the singular for exactly one row, and the second part is empty unless
  // something was filtered out.
  EXPECT_EQ(model.countLine("PAIN"),
            (std::pair<std::string, std::string>{"1 result", " (filtered from 4)"}));
  // Selected sources add up, so a row passes if it has either one. "cpic" is a different source
  // from "CPIC", and the row without a source drops out.
  model.toggleSource("CPIC");
  model.toggleSource("FDA");
  EXPECT_EQ(column(model.filteredRecords(""), PgxColumnKind::drug),
            (std::vector<std::string>{"Aspirin", "Warfarin"}));
  // The total counts the whole list, so it stays 4 although the source choice alone already leaves
  // 2 rows.
  EXPECT_EQ(model.countLine("zzz"),
            (std::pair<std::string, std::string>{"0 results", " (filtered from 4)"}));
  // This empties the selection instead of filling it, and an empty selection lets rows without a
  // source through. That is why the single toggle below leaves exactly one selected source.
  model.selectAllSources();
  EXPECT_EQ(model.filteredRecords("").size(), 4u);

  model.sort(0);
  model.toggleSource("FDA");
  model.setRecords(records);  // the same list: sort and sources stay
  EXPECT_EQ(model.sortColumnIndex(), 0);
  EXPECT_EQ(model.selectedSources().size(), 1u);
  model.setRecords(table("drug_rx,gene_symbol\nNew,G\n"));  // another list: afresh
  EXPECT_FALSE(model.sortColumnIndex().has_value());
  EXPECT_TRUE(model.selectedSources().empty());
}

TEST(PgxResultsTable, AlertCells) {
  const auto records = parsePgxTable(
      "drug_rx,gene_symbol,is_hla,hla_risk_allele,adr,phenotype,normal_activity,rx_ranking\n"
      "HlaOnly,HLA-B,1,HLA-B*57:01,none,,,12\n"
      "AdrOnly,CYP2D6,0,,Reduced analgesia,Poor Metabolizer,0,\n"
      "Both,HLA-B,true,HLA-B*15:02,Rash,,,\n"
      "Neither,CYP2C9,0,,None,Odd,0.5,\n");
  const struct {
    std::string alertType, adr, warning, function, rank;
  } expected[] = {
      {"HLA", "HLA Alert", "HLA-B*57:01", "-", "#12"},
      {"ADR", "Reduced analgesia", "Reduced analgesia", "Poor", "-"},
      {"ADR + HLA", "Rash", "Rash", "-", "-"},
      {"-", "-", "-", "-", "-"},
  };
  // The expected entries follow the order of the CSV rows. An ADR text wins over the HLA fallback:
  // "Both" shows "Rash" in the adr and warning cells, while "HlaOnly" shows "HLA Alert" and its
  // allele because its adr is "none".
  for (std::size_t i = 0; i < records.size(); ++i) {
    const PgxRecord& r = *records[i];
    EXPECT_EQ(PgxResultsTableModel::cellText(r, PgxColumnKind::alertType), expected[i].alertType);
    EXPECT_EQ(PgxResultsTableModel::cellText(r, PgxColumnKind::adr), expected[i].adr);
    EXPECT_EQ(PgxResultsTableModel::cellText(r, PgxColumnKind::warning), expected[i].warning);
    // "Poor Metabolizer" with activity 0 shows "Poor", while "Odd" with activity 0.5 yields no
    // level and shows a dash.
    EXPECT_EQ(PgxResultsTableModel::cellText(r, PgxColumnKind::function), expected[i].function);
    // This column writes the rank with a "#", unlike the plain number of the ranking column.
    EXPECT_EQ(PgxResultsTableModel::cellText(r, PgxColumnKind::rank), expected[i].rank);
  }
}

TEST(PgxHlaTable, SortFilterAndReset) {
  PgxHlaTableModel model;
  auto rows = std::make_shared<const HlaAllergyList>(
      parseHlaAllergyTable("hla_gene,diplotype,serotype,disease_susceptibility,disease_protective\n"
                           "HLA-B,b,,x,\nhla-a,c,,,Type 1 diabetes\nHLA-A,a,,,\n"));
  model.setAssociations(rows);
  model.sort(PgxHlaTableModel::kGeneColumn);
  std::vector<std::string> genes;
  for (const auto& a : model.filteredAssociations(""))
    genes.push_back(a.hlaGene);
  EXPECT_EQ(genes, (std::vector<std::string>{"HLA-A", "HLA-B", "hla-a"}));
  model.sort(PgxHlaTableModel::kGeneColumn);
  EXPECT_FALSE(model.sortAscending());
  // A different column starts ascending again, even though the previous one was left descending.
  model.sort(PgxHlaTableModel::kDiplotypeColumn);
  EXPECT_EQ(model.sortColumnIndex(), PgxHlaTableModel::kDiplotypeColumn);
  EXPECT_TRUE(model.sortAscending());
  // The match comes from the protective disease column, the only place where the word occurs in
  // these rows.
  const auto found = model.filteredAssociations("DIABETES");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].hlaGene, "hla-a");
  EXPECT_EQ(model.countLine("zzz"),
            (std::pair<std::string, std::string>{"0 associations", " (filtered from 3)"}));
  EXPECT_EQ(model.countLine("diabetes").first, "1 association");
  model.setAssociations(rows);
  EXPECT_TRUE(model.sortColumnIndex().has_value());
  // The copy has equal contents but is another object, and the sort is dropped: the model goes by
  // the list's identity, not by its rows.
  model.setAssociations(std::make_shared<const HlaAllergyList>(*rows));
  EXPECT_FALSE(model.sortColumnIndex().has_value());
}

TEST(PgxCommonAlertsView, HeaderSectionsAndSearch) {
  const auto alert = [](std::string gene, std::string drug, std::string severity,
                        std::string recommendation) {
    MatchedCommonAlert a;
    a.definition.gene = std::move(gene);
    a.definition.drug = std::move(drug);
    a.definition.severity = std::move(severity);
    a.definition.clinicalRecommendation = std::move(recommendation);
    a.phenotype = "Poor Metabolizer";
    return a;
  };
  const std::vector<MatchedCommonAlert> alerts{
      alert("CYP2D6", "codeine", "critical", "Avoid codeine."),
      alert("CYP2C19", "clopidogrel", "major", "Use prasugrel or ticagrelor."),
      alert("TPMT", "azathioprine", "moderate", "Reduce the dose."),
      alert("X", "odd", "MAJOR", "")};
  EXPECT_EQ(pgx::commonAlertsHeader(1), "1 alert based on your genetic profile");
  // Zero takes the plural, and only exactly one alert takes the singular.
  EXPECT_EQ(pgx::commonAlertsHeader(0), "0 alerts based on your genetic profile");
  // The search covers the recommendation text too, as "ticagrelor" appears in no gene or drug name
  // here.
  EXPECT_EQ(pgx::filterCommonAlerts(alerts, "TICAGRELOR").size(), 1u);
  EXPECT_EQ(pgx::filterCommonAlerts(alerts, "").size(), 4u);
  EXPECT_EQ(pgx::severitySection(alerts, "major").size(), 1u);  // "MAJOR" is in no section
  EXPECT_EQ(pgx::noAlertsMatch("Zz"), "No alerts match \"Zz\"");
}

TEST(PgxAlertDrugSummaries, FilterSplitAndBadges) {
  std::vector<AlertDrugSummary> summaries(4);
  // The last two flags are ADR and then HLA, as the badges below show.
  summaries[0] = {"Allopurinol", 250, nullptr, 1, false, true};
  summaries[1] = {"Codeine", 251, nullptr, 2, true, false};
  summaries[2] = {"Abacavir", std::nullopt, nullptr, 1, true, true};
  summaries[3] = {"Carbamazepine", 3, nullptr, 1, true, false};
  // The limit includes 250: ranks 250 and 3 go to the top list, while 251 and the missing rank go
  // to the others.
  const auto [top, others] = pgx::splitTop250(summaries);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].drugName, "Allopurinol");
  EXPECT_EQ(others.size(), 2u);
  EXPECT_EQ(pgx::alertTypeBadge(summaries[0]), "HLA");
  EXPECT_EQ(pgx::alertTypeBadge(summaries[1]), "ADR");
  EXPECT_EQ(pgx::alertTypeBadge(summaries[2]), "ADR + HLA");
  EXPECT_EQ(pgx::filterAlertDrugs(summaries, "CAR").size(), 1u);
}

TEST(PgxLinks, OnlyWebAddressesOpenAndMailIsEncoded) {
  EXPECT_TRUE(pgx::isWebLink("https://cpicpgx.org/guidelines/"));
  // Spaces around the address and capitals in the scheme are accepted.
  EXPECT_TRUE(pgx::isWebLink(" HTTP://example.org/x "));
  EXPECT_FALSE(pgx::isWebLink("file:///etc/passwd"));
  EXPECT_FALSE(pgx::isWebLink("javascript:alert(1)"));
  EXPECT_FALSE(pgx::isWebLink("cpicpgx.org"));
  // A scheme with no host after it is not enough, just as a host without a scheme is not.
  EXPECT_FALSE(pgx::isWebLink("https://"));
  // Spaces in the subject become %20, because a plus sign in a mailto address would be read as a
  // plus.
  EXPECT_EQ(pgx::supportMailUrl("help@orvanta.test", "abc"),
            "mailto:help@orvanta.test?subject=PGx%20Data%20Request%20-%20abc");
  // The id sits after the "#", in the fragment, which a browser keeps to itself and does not send
  // to the server.
  EXPECT_EQ(pgx::legacyDiplotypesUrl("https://r.example", "abc"),
            "https://r.example/retrieveReports/v2.2/index.html#/wgsPGxDiplotypes/abc");
}

}  // namespace
}  // namespace ov
