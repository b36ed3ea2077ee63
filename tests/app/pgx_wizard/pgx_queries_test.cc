// The indexes, options and summaries built from one genome's table.
#include <gtest/gtest.h>

#include "app/pgx_wizard/pgx_indexes.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"

namespace ov {
namespace {

std::vector<std::string> names(const std::vector<DrugOption>& options) {
  std::vector<std::string> out;
  for (const auto& o : options)
    out.push_back(o.name);
  return out;
}

// Gives one name per record in the order received, with repeats kept, so tests can tell a list of
// rows from a list of distinct drugs.
std::vector<std::string> drugsOf(const PgxRecordList& records) {
  std::vector<std::string> out;
  for (const auto& r : records)
    out.push_back(r->drugRx);
  return out;
}

std::vector<std::string> genesOf(const std::vector<EnzymeSummary>& summaries) {
  std::vector<std::string> out;
  for (const auto& s : summaries)
    out.push_back(s.gene);
  return out;
}

// Built anew for each test from the same table, so the expected names and counts below all depend
// on queries.csv.
class PgxQueries : public ::testing::Test {
 protected:
  PgxIndexes indexes_{parsePgxTable(testing::pgxFixture("queries.csv"))};
};

TEST_F(PgxQueries, NothingLoadedAnswersEmptyLists) {
  // Indexes built without a table must answer every query with an empty list, including an empty
  // search text, which otherwise returns everything.
  const PgxIndexes empty;
  EXPECT_TRUE(empty.searchDrugs("").empty());
  EXPECT_TRUE(empty.recordsByDrug("aspirin").empty());
  EXPECT_TRUE(empty.top250RxDrugs().empty());
  EXPECT_TRUE(empty.alertDrugSummaries().empty());
  EXPECT_TRUE(empty.unknownEnzymes().empty());
}

TEST_F(PgxQueries, DrugSearchIsCaseInsensitiveAnywhereInTheName) {
  const struct {
    const char* query;
    std::vector<std::string> found;
  } cases[] = {
      {"asp", {"Aspirin", "Baby aspirin"}},
      {"ASPIRIN", {"Aspirin", "Baby aspirin"}},
      {"baby", {"Baby aspirin"}},
      {"zzz", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names(indexes_.searchDrugs(c.query)), c.found) << c.query;
  EXPECT_EQ(indexes_.searchDrugs("").size(), indexes_.drugOptions().size());
}

// Drug names are grouped without regard to case and shown in the spelling that came first. Genes
// are counted by exact spelling, so the three records give a gene count of 3.
TEST_F(PgxQueries, DrugNamesDifferingInCaseShareOneKeyNamedAsFirstWritten) {
  const auto found = indexes_.searchDrugs("warfarin");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "Warfarin");
  EXPECT_EQ(found[0].geneCount, 3);  // VKORC1 and vkorc1 count as two genes
  EXPECT_FALSE(found[0].hasAlerts);
  EXPECT_EQ(indexes_.recordsByDrug("wARFARIN").size(), 3u);
}

// Ranked drugs come before those without a rank, whatever their names: "Drug three" precedes "Drug
// A".
TEST_F(PgxQueries, AlertSummariesRankedFirstThenByNameIgnoringCase) {
  std::vector<std::string> order;
  for (const auto& s : indexes_.alertDrugSummaries())
    order.push_back(s.drugName);
  EXPECT_EQ(order, (std::vector<std::string>{"Drug one", "Drug three", "Drug A", "Drug b"}));
  const AlertDrugSummary& first = indexes_.alertDrugSummaries().front();
  EXPECT_EQ(first.rxRanking, 1);
  EXPECT_TRUE(first.hasHla);
  EXPECT_FALSE(first.hasAdr);  // its note is "None"
  EXPECT_EQ(first.alertCount, 1);
}

// Rank 250 itself is included. "Fives" is listed three times because the result holds rows and not
// distinct drugs.
TEST_F(PgxQueries, Top250KeepsRank250DropsTheRestOnePerRow) {
  EXPECT_EQ(drugsOf(indexes_.top250RxDrugs()),
            (std::vector<std::string>{"Drug one", "Aspirin", "Drug three", "Fives", "Fives",
                                      "Fives", "Rank250"}));
}

// Diplotype, phenotype and activity come together from one record, so they are not mixed from
// different rows. The drug count still covers all of the gene's records, here 3.
TEST_F(PgxQueries, AGeneTakesItsValuesFromTheFirstRecordWithAnActivity) {
  const auto found = indexes_.searchEnzymes("slco1b1");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].diplotype, "*5/*15");
  EXPECT_EQ(found[0].phenotype, "Decreased Function");
  EXPECT_EQ(found[0].normalActivity, 0.5);
  EXPECT_EQ(found[0].drugCount, 3);
}

// The full list is the non-working group, then the working one, then the unknown one, with names
// in order inside each. VKORC1 appears once here, although a drug's gene count keeps its two
// spellings apart.
TEST_F(PgxQueries, EnzymesAreListedByLevelAndGrouped) {
  EXPECT_EQ(genesOf(indexes_.enzymeSummaries()),
            (std::vector<std::string>{"CYP2D6", "DPYD", "SLCO1B1", "TPMT", "CYP2C9", "CYP4F2",
                                      "VKORC1"}));
  EXPECT_EQ(genesOf(indexes_.workingEnzymes()), (std::vector<std::string>{"CYP2C9"}));
  EXPECT_EQ(genesOf(indexes_.nonWorkingEnzymes()),
            (std::vector<std::string>{"CYP2D6", "DPYD", "SLCO1B1", "TPMT"}));
  EXPECT_EQ(genesOf(indexes_.unknownEnzymes()), (std::vector<std::string>{"CYP4F2", "VKORC1"}));
}

// The rows are given as normal, unknown, poor, and sorting by name would give GN, GP, GU, so the
// expected order can only come from the function level.
TEST(PgxEnzymes, PoorNormalUnknownInThatOrder) {
  const PgxIndexes indexes(
      parsePgxTable("gene_symbol,drug_rx,phenotype,normal_activity\n"
                    "GN,d1,Normal Metabolizer,1\nGU,d2,,\nGP,d3,Poor Metabolizer,0\n"));
  EXPECT_EQ(genesOf(indexes.enzymeSummaries()), (std::vector<std::string>{"GP", "GN", "GU"}));
}

TEST(PgxEnzymes, UnknownAndGroupRules) {
  const PgxIndexes indexes(parsePgxTable(testing::pgxFixture("levels.csv")));
  // Being unknown and having the unknown level are separate answers. G_UNCERTAIN_REF and G_ODD
  // have the unknown level but are not unknown, so neither value can be derived from the other.
  const struct {
    const char* gene;
    bool unknown;
    PgxFunctionLevel level;
  } cases[] = {
      {"G_UNCERTAIN_REF", false, PgxFunctionLevel::unknown},
      {"G_UNCERTAIN", true, PgxFunctionLevel::unknown},
      {"G_ACTHALF", true, PgxFunctionLevel::unknown},
      {"G_ODD", false, PgxFunctionLevel::unknown},
      {"G_NOTHING", true, PgxFunctionLevel::unknown},
      {"G_POOR", false, PgxFunctionLevel::poor},
      {"G_NORMAL", false, PgxFunctionLevel::normal},
  };
  for (const auto& c : cases) {
    const auto found = indexes.searchEnzymes(c.gene);
    // G_UNCERTAIN is also the start of G_UNCERTAIN_REF, so a search may find both and the exact
    // name has to be picked out.
    const auto exact = std::find_if(found.begin(), found.end(),
                                    [&](const EnzymeSummary& s) { return s.gene == c.gene; });
    ASSERT_NE(exact, found.end()) << c.gene;
    const EnzymeSummary& s = *exact;
    EXPECT_EQ(s.isUnknown(), c.unknown) << c.gene;
    EXPECT_EQ(s.functionLevel(), c.level) << c.gene;
  }
  // An activity of 0.5 without a telling word: not unknown, yet "No result", among non-working.
  const auto nonWorking = genesOf(indexes.nonWorkingEnzymes());
  EXPECT_NE(std::find(nonWorking.begin(), nonWorking.end(), "G_ODD"), nonWorking.end());
  // The three group sizes must add up to the full list, so a gene that falls into no group would
  // show here.
  EXPECT_EQ(indexes.workingEnzymes().size() + indexes.nonWorkingEnzymes().size() +
                indexes.unknownEnzymes().size(),
            indexes.enzymeSummaries().size());
}

// An empty search lists every condition, and lookups by drug or condition ignore case. "pain" has
// a record but no alert, which shows that the alert lookup filters the records and does not just
// return them.
TEST_F(PgxQueries, ConditionsAndAlertLookups) {
  const auto conditions = indexes_.searchDiseases("");
  ASSERT_EQ(conditions.size(), 3u);
  EXPECT_EQ(conditions[0].name, "Heart attack");
  EXPECT_EQ(conditions[2].name, "Thrombosis");
  EXPECT_EQ(conditions[2].drugCount, 1);
  EXPECT_EQ(conditions[2].diseaseId, 12);
  EXPECT_EQ(drugsOf(indexes_.alertsForDrug("drug ONE")), (std::vector<std::string>{"Drug one"}));
  EXPECT_TRUE(indexes_.alertsForDrug("Aspirin").empty());
  EXPECT_TRUE(indexes_.alertsForCondition("pain").empty());
  EXPECT_EQ(indexes_.recordsByDisease("PAIN").size(), 1u);
}

}  // namespace
}  // namespace ov
