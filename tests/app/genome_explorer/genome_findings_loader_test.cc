/*
 * Runs the findings loader against in-memory answers and checks the access state, SNP count and
 * merged findings that come out. One function answers both the report request and the position
 * queries, while a fake file store serves base tables and legacy documents. A test fills the maps
 * of answers, errors and delays first, then loads for one account and reads the result. The later
 * tests cover merging, independence from arrival order, ghost bands and the source table. The maps
 * live in the fixture, so what one load was given stays in place for the next load of the same
 * test.
 */
#include "app/genome_explorer/genome_findings_loader.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "tests/app/genome_explorer/reference_fixture.h"
#include "tests/support/captured_diagnostics.h"

namespace ov {
namespace {

using json::Json;

// Report files from memory, each answer after its own delay.
class FakeFiles : public GenomeReportFiles {
 public:
  // Keyed by the baseTableS3Key of a report request; a key without an entry fails like a download
  // answered with 404.
  std::map<std::string, std::vector<Json>> tables;
  std::map<std::string, Json> legacy;  // panel -> document, or a text to fail with
  // Read with operator[], so a key that no test set gets 0 and answers without a real delay.
  // Report request keys such as "skincareV2_G1" share this map with table keys and panels.
  std::map<std::string, int> delayMs;  // key or panel -> delay
  // Table keys as they come and legacy reads as "panel:first variant", noted before the wait, so
  // the order is that of asking and not of answering.
  std::vector<std::string> asked;

  // The key is taken by value because the coroutine still uses it after suspending; a reference
  // could outlive the caller's string.
  async::Task<std::vector<Json>> fetchJsonRows(std::string key) override {
    asked.push_back(key);
    auto waiting = async::sleepFor(std::chrono::milliseconds(delayMs[key]));
    co_await waiting;
    auto it = tables.find(key);
    if (it == tables.end())
      throw std::runtime_error("Failed to download data from S3: HTTP 404 - Not Found");
    co_return it->second;
  }
  // Has three outcomes: a panel without an entry gives nullopt, which the tests expect to see as
  // notGenerated; a stored text is thrown as the error message; an object is parsed as the report.
  // The variants must not be empty, since the first one is written to the log.
  async::Task<std::optional<LegacyReport>> loadLegacy(std::string custID, std::string panel,
                                                      std::vector<std::string> variants) override {
    asked.push_back(panel + ":" + variants.front());
    auto waiting = async::sleepFor(std::chrono::milliseconds(delayMs[panel]));
    co_await waiting;
    auto it = legacy.find(panel);
    if (it == legacy.end())
      co_return std::nullopt;
    if (it->second.is_string())
      throw std::runtime_error(it->second.get<std::string>());
    // Works on a copy, so the stored document stays as the test wrote it and can be served again
    // by a later load.
    Json document = it->second;
    document["custID"] = custID;
    co_return LegacyReport::fromJson(document);
  }
};

// Puts all rows into a single section. The rows must already be a JSON array, which is why callers
// with one row build it through Json::array.
Json legacyDocument(const std::string& panel, Json rows) {
  return {{"schema", "ov.legacy_report.v1"},
          {"panel", panel},
          {"variant", "imputed"},
          {"sections", {{{"id", "s"}, {"title", "S"}, {"rows", std::move(rows)}}}}};
}

Json legacyRow(const std::string& rsid, const std::string& gene, const std::string& genotype) {
  return {{"rsid", rsid}, {"gene", gene}, {"genotype", genotype}, {"zygosity", "het"}};
}

// Lays the flags over a record that holds just the custID, so an access flag the test leaves out
// is absent from the record, not false.
AccountDetails account(Json flags) {
  Json record = {{"custID", "G1"}};
  record.update(flags);
  return AccountDetails::fromJson(record);
}

class GenomeFindingsLoaderTest : public ::testing::Test {
 protected:
  GenomeFindingsLoaderTest()
      : positions_([this](cloud::GraphQLRequest request) { return answer(std::move(request)); },
                   nullptr),
        loader_([this](cloud::GraphQLRequest request) { return answer(std::move(request)); },
                files_, positions_) {}

  // Serves both positions_ and loader_, told apart by operation name. Position queries are counted
  // and answered at once; for report requests the delay comes first, then a registered error, then
  // the stored record. An error therefore wins over a record with the same key.
  async::Task<cloud::GraphQLResponse> answer(cloud::GraphQLRequest request) {
    cloud::GraphQLResponse response;
    if (request.operationName == "GetGenomePositions") {
      ++positionQueries_;
      response.data = {{"getGenomePositionsSecure",
                        {{"build", "GRCh38"}, {"positions", positionsJson_.dump()}}}};
      co_return response;
    }
    // The key joins source id and customer, as in "pinnacor_G1", and picks the delay, the error
    // and the record alike.
    const std::string key = request.variables["report_custID"];
    auto waiting = async::sleepFor(std::chrono::milliseconds(files_.delayMs[key]));
    co_await waiting;
    if (auto it = requestErrors_.find(key); it != requestErrors_.end()) {
      response.errors.push_back({it->second, "", {}});
      co_return response;
    }
    auto it = requests_.find(key);
    // A null record stands for "no such request": it turns into found = false and a null
    // reportRequest instead of the text "null".
    const Json record = it == requests_.end() ? Json() : it->second;
    // Records arrive as AWSJSON text.
    response.data = {{"getReportRequestSecure",
                      {{"found", !record.is_null()},
                       {"reportRequest", record.is_null() ? Json() : Json(record.dump())}}}};
    co_return response;
  }

  // Blocks until the whole load is done. With oneX false the caller decides how X is read; passing
  // nullopt leaves it to the loader to work out from the calls.
  GenomeFindingsResult load(const AccountDetails& details, std::optional<bool> oneX = false) {
    return async::runUntilComplete(loader_.load("G1", details, oneX, reference_));
  }

  // Returns nullptr when the result has no state for the source, which differs from a locked
  // state. The pointer reaches into the result, so it must not be kept longer than that; with a
  // temporary result it is good only within the same full expression.
  static const ReportLoadState* stateOf(const GenomeFindingsResult& result, const std::string& id) {
    for (const ReportLoadState& state : result.states) {
      if (state.source->id == id)
        return &state;
    }
    return nullptr;
  }

  std::shared_ptr<const GenomeReference> reference_ =
      std::make_shared<const GenomeReference>(testing::smallReference());
  FakeFiles files_;
  std::map<std::string, Json> requests_;
  std::map<std::string, std::string> requestErrors_;
  Json positionsJson_ = Json::object();
  int positionQueries_ = 0;
  // Members are constructed in declaration order, and loader_ is handed files_ and positions_, so
  // both have to stay above it.
  GenomePositions positions_;
  GenomeFindingsLoader loader_;
};

TEST_F(GenomeFindingsLoaderTest, AccessStatesOfSourcesTheAccountCannotRead) {
  // Nutrition unset: neither nutrition nor detox is owned; both lockable, so both locked.
  const GenomeFindingsResult none =
      load(account({{"account_type", "Microarray"}, {"imputed", true}}));
  ASSERT_NE(stateOf(none, "nutrition"), nullptr);
  EXPECT_EQ(stateOf(none, "nutrition")->availability, ReportAvailability::locked);
  EXPECT_EQ(stateOf(none, "detox")->availability, ReportAvailability::locked);
  EXPECT_EQ(stateOf(none, "hormone"), nullptr);  // not lockable
  std::vector<std::string> ghosts;
  for (const GenomeReportSource* source : none.ghostSources("Microarray"))
    ghosts.push_back(source->id);
  // Detox and critical_wgs are missing from the ghosts of a Microarray account although they are
  // locked, so this list has 11 entries against 13 locked ones. The order is checked as well.
  EXPECT_EQ(ghosts, (std::vector<std::string>{"histamineV2", "skincareV2", "pinnacor", "nutrition",
                                              "carrier", "celiac", "depression", "fitness",
                                              "dentistry", "lactation", "critical_basic"}));
  // The table has 14 sources and hormone has no state here, which leaves 13.
  EXPECT_EQ(none.locked().size(), 13u);
  // Nothing was readable, so there were no SNPs to place and no position query was sent.
  EXPECT_EQ(positionQueries_, 0);

  const GenomeFindingsResult wgs = load(account(
      {{"account_type", "WGS"}, {"has_histamine_access", true}, {"has_nutrition_access", true}}));
  // Access alone is not enough: the account owns histamine, but the report does not apply to WGS.
  // Skincare, which is not owned, gets no state at all instead of a lock.
  EXPECT_EQ(stateOf(wgs, "histamineV2")->availability, ReportAvailability::notForWgs);
  EXPECT_EQ(stateOf(wgs, "skincareV2"), nullptr);
  // Owning nutrition does not unlock detox.
  EXPECT_EQ(stateOf(wgs, "detox")->availability, ReportAvailability::locked);
  bool wgsGhost = false;
  for (const GenomeReportSource* source : wgs.ghostSources("WGS"))
    wgsGhost = wgsGhost || source->id == "critical_wgs";
  EXPECT_TRUE(wgsGhost);

  const GenomeFindingsResult chip = load(
      account({{"account_type", "Microarray"}, {"imputed", false}, {"has_hormone_access", true}}));
  // Hormone is owned but the account is not imputed, so the state tells what is lacking instead of
  // reporting a failure.
  EXPECT_EQ(stateOf(chip, "hormone")->availability, ReportAvailability::needsImputation);
  EXPECT_EQ(stateOf(chip, "hormone")->snpCount, 0);
}

TEST_F(GenomeFindingsLoaderTest, ReportRequestsWithoutATable) {
  requests_["histamineV2_G1"] = {{"status", "completed"}};
  requests_["skincareV2_G1"] = {{"status", "pending_summary"}, {"baseTableS3Key", ""}};
  requests_["pinnacor_G1"] = {{"status", "processing"}};
  requests_["hormone_G1"] = {{"status", "failed"}};
  const GenomeFindingsResult result = load(account({{"account_type", "Microarray"},
                                                    {"imputed", true},
                                                    {"has_histamine_access", true},
                                                    {"has_skincare_access", true},
                                                    {"has_pinnacor_access", true},
                                                    {"has_hormone_access", true}}));
  // A "completed" status without a table key still counts as notGenerated, and the status text is
  // kept. The comparison covers the source pointer too, which works because sourceFor returns a
  // reference into the one source table.
  EXPECT_EQ(*stateOf(result, "histamineV2"),
            (ReportLoadState{&sourceFor("histamineV2"), ReportAvailability::notGenerated,
                             "completed", 0}));
  EXPECT_EQ(stateOf(result, "skincareV2")->availability, ReportAvailability::notGenerated);
  EXPECT_EQ(stateOf(result, "skincareV2")->status, "pending_summary");
  EXPECT_EQ(stateOf(result, "pinnacor")->availability, ReportAvailability::inProgress);
  EXPECT_EQ(stateOf(result, "hormone")->availability, ReportAvailability::failed);

  requests_.clear();
  requestErrors_["pinnacor_G1"] = "Not Authorized";
  // Created after the first load, so the single line expected below belongs to the second load.
  // Hormone, which merely has no request, must not add a line.
  testing::CapturedDiagnostics diagnostics;
  const GenomeFindingsResult again = load(account({{"account_type", "Microarray"},
                                                   {"imputed", true},
                                                   {"has_pinnacor_access", true},
                                                   {"has_hormone_access", true}}));
  EXPECT_EQ(stateOf(again, "hormone")->availability, ReportAvailability::notGenerated);
  // No record means no status, in contrast to the kept "completed" and "pending_summary" above.
  EXPECT_EQ(stateOf(again, "hormone")->status, std::nullopt);
  // A query answered with errors is a failure to show with a retry, not a missing report.
  EXPECT_EQ(stateOf(again, "pinnacor")->availability, ReportAvailability::failed);
  ASSERT_EQ(diagnostics.lines().size(), 1u);
  EXPECT_EQ(diagnostics.lines()[0].rfind("Genome Explorer: pinnacor failed to load: ", 0), 0u);
}

TEST_F(GenomeFindingsLoaderTest, DepressionReadsItsSideEffectsReportToo) {
  const AccountDetails details = account({{"account_type", "Microarray"},
                                          {"imputed", true},
                                          {"has_depression_access", true},
                                          {"has_celiac_access", true}});
  // The side effects panel has no document yet, so this load shows that its absence does not hold
  // back the main report. No position is given for rs10, which leaves its gene NEAR to place it.
  files_.legacy["depression"] =
      legacyDocument("depression", Json::array({legacyRow("rs10", "NEAR", "AG")}));
  const GenomeFindingsResult missing = load(details);
  EXPECT_EQ(stateOf(missing, "depression")->availability, ReportAvailability::loaded);
  EXPECT_EQ(stateOf(missing, "depression")->snpCount, 1);
  EXPECT_EQ(stateOf(missing, "celiac")->availability, ReportAvailability::notGenerated);
  // The entry proves that the second panel was asked for, with "imputed" as the first variant to
  // try.
  EXPECT_NE(std::find(files_.asked.begin(), files_.asked.end(), "depression_side_effects:imputed"),
            files_.asked.end());

  // A failing side effects report is tolerated in the same way as a missing one.
  files_.legacy["depression_side_effects"] = "Could not download report: HTTP 500";
  EXPECT_EQ(stateOf(load(details), "depression")->availability, ReportAvailability::loaded);

  // The reverse case: when the main report fails, the source fails as a whole, and rs11 from the
  // side effects report that did load must not appear among the findings.
  files_.legacy["depression"] = "Could not download report: HTTP 500";
  files_.legacy["depression_side_effects"] =
      legacyDocument("depression_side_effects", Json::array({legacyRow("rs11", "NEAR", "AG")}));
  testing::CapturedDiagnostics diagnostics;
  const GenomeFindingsResult failing = load(details);
  EXPECT_EQ(
      *stateOf(failing, "depression"),
      (ReportLoadState{&sourceFor("depression"), ReportAvailability::failed, std::nullopt, 0}));
  EXPECT_TRUE(failing.findings.empty());
  EXPECT_EQ(diagnostics.lines().at(0),
            "Genome Explorer: depression failed to load: Could not download report: HTTP 500");
}

TEST_F(GenomeFindingsLoaderTest, FindingsAreMergedPlacedAndSorted) {
  requests_["pinnacor_G1"] = {{"status", "completed"},
                              {"baseTableS3Key", "reports/pinnacor/base.json"}};
  // The rows mix spellings and forms on purpose: the id comes as "rsid" or "RSID", with spaces
  // around it, and the coordinates are text. In the third row a null "rsid" must not hide the
  // "RSID" beside it. Just rs20 and rs21 reach the findings.
  files_.tables["reports/pinnacor/base.json"] = {
      {{"rsid", " rs20 "},
       {"Gene", "XGENE"},
       {"ALLELES", "C/C"},
       {"chrom", "X"},
       {"start_38", "5000500"}},
      {{"RSID", "rs21"},
       {"Gene", "NEAR"},
       {"ALLELES", "A/G"},
       {"chrom", "7"},
       {"start_38", "1000100"},
       {"ref_38", "A"},
       {"alt_38", "G"}},
      {{"rsid", nullptr}, {"RSID", "rs22"}, {"Gene", "NOWHERE"}},
      {{"rsid", ""}, {"Gene", "NEAR"}},
  };
  // "rs21*" has to lose its asterisk to merge with the rs21 of pinnacor. rs23 has no coordinates
  // anywhere and is placed through its gene MTHFR on chromosome 1.
  files_.legacy["nutrition"] = legacyDocument(
      "nutrition", {legacyRow("rs21*", "NEAR", "AG"), legacyRow("rs23", "MTHFR", "CT"),
                    legacyRow("rs24", "XGENE", "G")});
  // rs24 gets its place from here, as legacy rows hold no coordinates. 5001000 lies between the
  // two PARs of X, so its one-letter call can count as evidence for one X.
  positionsJson_ = {{"rs24", {"X", 5001000, "G", "A"}}};
  const AccountDetails details = account({{"account_type", "Microarray"},
                                          {"imputed", true},
                                          {"has_pinnacor_access", true},
                                          {"has_nutrition_access", true}});
  // The one-letter call on X outside the PARs makes the person one-X: the pinnacor C/C reads as C.
  const GenomeFindingsResult result = load(details, std::nullopt);
  std::vector<std::string> order;
  for (const GenomeFinding& finding : result.findings)
    order.push_back(finding.rsid + "@" + finding.chrom);
  // Sorted by chromosome, then by position: on X, rs20 at 5000500 comes before rs24 at 5001000.
  // rs22 has no place and is absent.
  EXPECT_EQ(order, (std::vector<std::string>{"rs23@1", "rs21@7", "rs20@X", "rs24@X"}));
  const GenomeFinding& rs21 = result.findings[1];
  // Both sources keep their own row under the one finding, in source order, so pinnacor precedes
  // nutrition.
  EXPECT_EQ(rs21.rows.size(), 2u);
  EXPECT_EQ(rs21.rows[0].first, "pinnacor");
  // A/G against reference A and alternative G has one alternative allele.
  EXPECT_EQ(rs21.altCount, 1);
  EXPECT_EQ(result.findings[2].alleles, (Alleles{"C"}));
  // Two of the four pinnacor rows are shown. rs21 counts for both sources, so the counts add up to
  // 5 while there are 4 findings.
  EXPECT_EQ(stateOf(result, "pinnacor")->snpCount, 2);
  EXPECT_EQ(stateOf(result, "nutrition")->snpCount, 3);
  EXPECT_EQ(positionQueries_, 1);

  // A loaded source whose SNPs all failed to place counts 0 once recounted.
  const GenomeFindingsResult empty{{}, GenomeFindingsLoader::countShown({}, result.states)};
  EXPECT_EQ(stateOf(empty, "pinnacor")->snpCount, 0);
  EXPECT_EQ(stateOf(empty, "pinnacor")->availability, ReportAvailability::loaded);
  // Recounting changes the numbers and leaves the availability alone, for sources that were not
  // loaded too.
  EXPECT_EQ(stateOf(empty, "histamineV2")->availability, ReportAvailability::locked);
}

TEST_F(GenomeFindingsLoaderTest, AnswerOrderDoesNotChangeTheFindings) {
  requests_["pinnacor_G1"] = {{"status", "completed"}, {"baseTableS3Key", "p.json"}};
  requests_["skincareV2_G1"] = {{"status", "completed"}, {"baseTableS3Key", "s.json"}};
  // The same SNP read differently by three sources: the first in source order decides.
  files_.tables["p.json"] = {{{"rsid", "rs30"},
                              {"Gene", "NEAR"},
                              {"ALLELES", "G/G"},
                              {"ref_38", "A"},
                              {"chrom", "7"},
                              {"start_38", "1000300"}}};
  files_.tables["s.json"] = {{{"rsid", "rs30"},
                              {"Gene", "FAR"},
                              {"ALLELES", "A/A"},
                              {"ref_38", "C"},
                              {"chrom", "7"},
                              {"start_38", "1000400"}}};
  // In the source order skincareV2 comes first, then pinnacor, then nutrition, so the A/A and
  // reference C of skincareV2 must win whichever answer arrives first.
  files_.legacy["nutrition"] =
      legacyDocument("nutrition", Json::array({legacyRow("rs30", "FAR", "T/T")}));
  const AccountDetails details = account({{"account_type", "Microarray"},
                                          {"imputed", true},
                                          {"has_pinnacor_access", true},
                                          {"has_skincare_access", true},
                                          {"has_nutrition_access", true}});
  // Holds what the first run showed, as the measure for all later runs.
  std::optional<std::vector<Json>> first;
  // Milliseconds for skincare, pinnacor and nutrition. The first six rows go through all six
  // orders of three waits, for example {60, 0, 30} is pinnacor, nutrition, skincare. Then come two
  // ties and two runs with other gaps.
  const std::vector<std::vector<int>> delays = {{0, 30, 60}, {60, 30, 0}, {30, 0, 60}, {0, 60, 30},
                                                {60, 0, 30}, {30, 60, 0}, {5, 5, 5},   {0, 0, 0},
                                                {45, 15, 0}, {0, 15, 45}};
  for (const auto& d : delays) {
    // The waits sit at different steps: skincare is held at its report request, pinnacor at its
    // table download and nutrition at its legacy read.
    files_.delayMs["skincareV2_G1"] = d[0];
    files_.delayMs["p.json"] = d[1];
    files_.delayMs["nutrition"] = d[2];
    const GenomeFindingsResult result = load(details);
    std::vector<Json> shown;
    for (const GenomeFinding& f : result.findings) {
      Json rows = Json::array();
      for (const auto& [source, row] : f.rows)
        rows.push_back(source);
      shown.push_back({{"rsid", f.rsid},
                       {"pos", f.pos},
                       {"gene", f.gene},
                       {"alleles", f.genotypeLabel()},
                       {"ref", f.ref.value_or("")},
                       {"rows", rows}});
    }
    if (!first)
      first = shown;
    EXPECT_EQ(shown, *first) << "delays " << d[0] << "," << d[1] << "," << d[2];
  }
  // Equal runs could still be equally wrong, so the content is checked once here. One finding
  // means that the three readings of rs30 were merged despite their different positions and genes.
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ((*first)[0]["ref"], "C");
  // The first gene met lies too far away: the near one names it.
  EXPECT_EQ((*first)[0]["gene"], "NEAR");
  EXPECT_EQ((*first)[0]["alleles"], "A/A");
  EXPECT_EQ((*first)[0]["rows"], Json({"skincareV2", "pinnacor", "nutrition"}));
}

TEST_F(GenomeFindingsLoaderTest, GhostBandsSkipBandsAndChromosomesTheReferenceLacks) {
  const auto bands = ghostBands(
      *reference_, {&sourceFor("carrier"), &sourceFor("celiac"), &sourceFor("nutrition")});
  // Carrier has locked counts on chromosome 22 as well, but the small reference does not have that
  // chromosome, so just chromosome 1 is left.
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_EQ(bands[0].first, "1");
  const std::vector<GhostBand>& chr1 = bands[0].second;
  // The reference has three bands on chromosome 1; p11.1 lies between these two and is left out
  // because it has no ghosts to show.
  ASSERT_EQ(chr1.size(), 2u);
  EXPECT_EQ(chr1[0].band.name, "p36.33");
  // The total adds up the counts of two sources. Both bands together give 6, less than the 8 that
  // carrier alone has on chromosome 1, since counts in bands unknown to the reference are dropped.
  EXPECT_EQ(chr1[0].total(), 3);
  ASSERT_EQ(chr1[0].counts.size(), 2u);
  EXPECT_EQ(chr1[0].counts[0].first->id, "carrier");
  EXPECT_EQ(chr1[1].band.name, "q44");
  EXPECT_EQ(chr1[1].total(), 3);
}

TEST(GenomeReportSourceTest, TableAndVariants) {
  ASSERT_EQ(kGenomeReportSources.size(), 14u);
  EXPECT_EQ(kGenomeReportSources.front().id, "hormone");
  // Compares addresses: sourceFor must return the table's own entry and not a copy, because load
  // states hold and compare source pointers.
  EXPECT_EQ(&sourceFor("critical_wgs"), &kGenomeReportSources.back());
  EXPECT_THROW(sourceFor("nope"), std::out_of_range);
  EXPECT_EQ(sourceFor("detox").color, 0xFF3F8FB5u);
  const AccountDetails imputed = account({{"account_type", "Microarray"}, {"imputed", true}});
  // The order is the order of preference: the imputed report is tried before the microarray one.
  // Carrier below has no imputed variant, even for an imputed account.
  EXPECT_EQ(sourceFor("nutrition").variants(imputed),
            (std::vector<std::string>{"imputed", "microarray"}));
  EXPECT_EQ(sourceFor("carrier").variants(imputed), std::vector<std::string>{"microarray"});
  // The account type does not change the list here: a WGS account gets the same two variants of
  // critical_basic.
  EXPECT_EQ(
      sourceFor("critical_basic").variants(account({{"account_type", "WGS"}, {"imputed", true}})),
      (std::vector<std::string>{"imputed", "microarray"}));
  EXPECT_EQ(sourceFor("critical_wgs").variants(imputed), std::vector<std::string>{"wgs"});
  EXPECT_FALSE(sourceFor("pinnacor").availableFor("WGS"));
  EXPECT_TRUE(sourceFor("carrier").availableFor("WGS"));
}

}  // namespace
}  // namespace ov
