/*
 * Checks the reference data that findings are placed against: band and gene lookups, chromosome
 * names, the loader that builds the reference from asset files, and the per-customer SNP
 * positions. The lookup tests share one small fixture, while the loader tests write their own
 * asset files to a temporary directory. Both the reference loader and the positions keep a success
 * and try again after a failure. They differ in how they fail: the reference loader throws,
 * whereas the positions give an empty map and a diagnostic line.
 */
#include "app/genome_explorer/genome_reference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/genome_explorer/genome_positions.h"
#include "app/genome_explorer/genome_reference_loader.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/genome_explorer/reference_fixture.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

using json::Json;
namespace fs = std::filesystem;

TEST(GenomeReferenceTest, BandLookupsTreatEndsAsExclusive) {
  const GenomeReference reference = testing::smallReference();
  const ChromosomeInfo& chr1 = *reference.chromosome("1");
  struct Case {
    std::int64_t pos;
    std::optional<std::string> band;
  };
  // Bands are half-open: 99 is still in p36.33 and 100 already in p11.1. The last end, 300, is
  // outside, as is a negative position, and both give no band instead of the nearest one.
  for (const Case& c :
       {Case{0, "1p36.33"}, Case{99, "1p36.33"}, Case{100, "1p11.1"}, Case{200, "1q44"},
        Case{299, "1q44"}, Case{300, std::nullopt}, Case{-1, std::nullopt}}) {
    EXPECT_EQ(chr1.bandAt(c.pos), c.band) << c.pos;
  }
  // The result points into the chromosome's own band list, so it is valid as long as the reference
  // is.
  EXPECT_EQ(chr1.cytoBandAt(100), &chr1.bands[1]);
  // The centromere spans the same 100 to 200 as band p11.1. Chromosome 7 has none, and its two
  // ends are unset, not 0.
  EXPECT_EQ(chr1.centromereStart, 100);
  EXPECT_EQ(chr1.centromereEnd, 200);
  EXPECT_FALSE(reference.chromosome("7")->centromereStart);
  EXPECT_FALSE(reference.chromosome("7")->centromereEnd);
}

TEST(GenomeReferenceTest, GeneLookupsUseTheFirstSpanOfASymbol) {
  const GenomeReference reference = testing::smallReference();
  // Lookups ignore case and surrounding spaces.
  ASSERT_NE(reference.gene(" mthfr "), nullptr);
  EXPECT_EQ(reference.gene("mthfr")->start, 1000);
  EXPECT_FALSE(reference.gene("mthfr")->forward);
  // DUP exists on chromosomes 1 and 7. The lookup by symbol gives the first span, and geneChrom
  // has to agree with it.
  EXPECT_EQ(reference.gene("DUP")->start, 10);
  EXPECT_EQ(reference.geneChrom("dup"), "1");
  EXPECT_EQ(reference.gene("nothing"), nullptr);
  EXPECT_FALSE(reference.geneChrom("nothing"));
  ASSERT_EQ(reference.genesByChrom[1].first, "7");
  // The second DUP is still in the list of its chromosome; just the lookup by symbol ignores it.
  EXPECT_EQ(reference.genesByChrom[1].second.back().symbol, "DUP");

  EXPECT_EQ(reference.panelsForGene(" mthfr "), (std::vector<std::string>{"nutrition", "detox"}));
  EXPECT_TRUE(reference.panelsForGene("NOSUCH").empty());
  EXPECT_EQ(reference.lockedTotals.at("carrier").at("1"), 8);
  EXPECT_EQ(reference.lockedTotals.at("carrier").at("22"), 2);
}

TEST(GenomeReferenceTest, ChromosomeNamesNormalise) {
  // The prefix goes in any case, and the numbers 23 and 24 become X and Y. M and MT are not
  // unified, so "chrM" and "mt" end up as different names.
  for (const auto& [input, expected] :
       std::vector<std::pair<std::string, std::string>>{{"chr7", "7"},
                                                        {"chrx", "X"},
                                                        {" 23 ", "X"},
                                                        {"24", "Y"},
                                                        {"mt", "MT"},
                                                        {"CHR1", "1"},
                                                        {"chrM", "M"},
                                                        {"", ""}}) {
    EXPECT_EQ(normalizeChrom(input), expected) << input;
  }
}

TEST(GenomeReferenceTest, DocumentsOfAnotherShapeFail) {
  // Both are valid empty documents, so an exception in the first two checks must come from the
  // chromosomes.
  const Json genes = Json::parse(R"({"genes": {}})");
  const Json locked = Json::parse(R"({"reports": {}})");
  EXPECT_THROW(GenomeReference::fromJson(Json::parse(R"({"chromosomes": {}})"), genes, locked),
               json::TypeError);
  // A length given as text is refused, not converted.
  EXPECT_THROW(GenomeReference::fromJson(
                   Json::parse(R"({"chromosomes": [{"chrom": "1", "length": "9", "bands": []}]})"),
                   genes, locked),
               json::TypeError);
  // The span stops after its start; a full one has start, end and strand after the symbol, as in
  // writeAssets below.
  EXPECT_THROW(GenomeReference::fromJson(Json::parse(R"({"chromosomes": []})"),
                                         Json::parse(R"({"genes": {"1": [["A", 1]]}})"), locked),
               json::TypeError);
}

// With valid false just the cytoband file is broken, as JSON cut off after its first brace.
// Calling it again with true overwrites the files and repairs the same directory.
void writeAssets(const fs::path& root, bool valid) {
  fs::create_directories(root / "data");
  auto write = [&](const char* name, const std::string& text) {
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a loader reads it.
    std::ofstream(root / "data" / name) << text;
  };
  write("genome_cytobands_grch38.json",
        valid
            ? R"({"chromosomes": [{"chrom": "1", "length": 10, "bands": [[0, 10, "p1", "gneg"]]}]})"
            : "{");
  write("genome_genes_grch38.json", R"({"genes": {"1": [["G", 1, 5, "+"]]}})");
  write("genome_locked_counts.json", R"({"reports": {}})");
}

TEST(GenomeReferenceTest, FailedLoadIsRetriedAndASuccessIsKept) {
  testing::TempDir dir;
  writeAssets(dir.path(), false);
  GenomeReferenceLoader loader{assets::AssetBundle(dir.path())};
  EXPECT_ANY_THROW(async::runUntilComplete(loader.load()));
  EXPECT_FALSE(loader.loaded());

  // The same loader is used again, so this shows that the earlier failure was not kept.
  writeAssets(dir.path(), true);
  auto first = async::runUntilComplete(loader.load());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->chromosome("1")->length, 10);
  // With a needed file gone a second build would fail. Getting the same pointer back shows that
  // the kept reference is returned without reading the assets.
  fs::remove(dir.path() / "data" / "genome_genes_grch38.json");
  EXPECT_EQ(async::runUntilComplete(loader.load()), first);
}

TEST(GenomeReferenceTest, CallersDuringABuildShareIt) {
  testing::TempDir dir;
  writeAssets(dir.path(), true);
  GenomeReferenceLoader loader{assets::AssetBundle(dir.path())};
  auto both = [&]() -> async::Task<bool> {
    // Both loads are requested before either is awaited, so the second caller cannot simply find a
    // finished reference.
    auto a = loader.load();
    auto b = loader.load();
    std::vector<std::shared_ptr<const GenomeReference>> got;
    // The lambdas need names: a coroutine reaches its captures through the lambda object, which
    // must live until the coroutine has finished.
    auto joinA = [&]() -> async::Task<void> { got.push_back(co_await a); };
    auto joinB = [&]() -> async::Task<void> { got.push_back(co_await b); };
    auto ta = joinA();
    auto tb = joinB();
    co_await ta;
    co_await tb;
    co_return got[0] == got[1] && got[0] != nullptr;
  };
  EXPECT_TRUE(async::runUntilComplete(both()));
}

// Positions ---------------------------------------------------------------------------------

TEST(GenomePositionsTest, ParsesEntriesAndSkipsUnplacedOnes) {
  // Entries that are too short, have a null position or are no array are skipped without spoiling
  // the rest. For the repeated rs1 the last entry wins, giving 124.
  const GenomePositionMap map = GenomePositions::parse(Json::parse(R"({
      "rs1": ["chr7", 123],
      "rs2": ["X", 100, "", "A,,G"],
      "rs3": ["23", 5.9, "c", "t"],
      "rs4": ["1"],
      "rs5": ["1", null, "A", "G"],
      "rs6": "1:5",
      "rs1": ["chr7", 124]})"));
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at("rs1"), (GenomePosition{"7", 124, std::nullopt, {}}));
  // An empty reference becomes unset, and the empty piece in "A,,G" is dropped.
  EXPECT_EQ(map.at("rs2"), (GenomePosition{"X", 100, std::nullopt, {"A", "G"}}));
  // Chromosome 23 becomes X and 5.9 is cut to 5, while the letters keep their case.
  EXPECT_EQ(map.at("rs3"), (GenomePosition{"X", 5, "c", {"t"}}));
  // A text position is an error for the whole map, unlike the null position above, which costs one
  // entry.
  EXPECT_THROW(GenomePositions::parse(Json::parse(R"({"rs1": ["7", "123"]})")), json::TypeError);
}

cloud::GraphQLResponse answerWith(Json data) {
  cloud::GraphQLResponse response;
  response.data = std::move(data);
  return response;
}

TEST(GenomePositionsTest, PositionsTextInsideTextIsDecodedAndCached) {
  int asked = 0;
  Json sentVariables;
  GenomePositions positions(
      [&](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
        ++asked;
        sentVariables = request.variables;
        // The map is encoded twice: dumped to text, and that text dumped again as a quoted string.
        // One decoding therefore gives a string and not the object, and load has to decode once
        // more.
        const std::string inner = Json({{"rs7", {"chr7", 117530975, "G", "A,C"}}}).dump();
        co_return answerWith({{"getGenomePositionsSecure",
                               {{"build", "GRCh38"}, {"positions", Json(Json(inner).dump())}}}});
      },
      nullptr);
  const GenomePositionMap map = async::runUntilComplete(positions.load("G1"));
  EXPECT_EQ(map.at("rs7"), (GenomePosition{"7", 117530975, "G", {"A", "C"}}));
  EXPECT_EQ(sentVariables, Json({{"custID", "G1"}}));
  EXPECT_TRUE(positions.cached("G1"));
  async::runUntilComplete(positions.load("G1"));
  // Still 1 after two loads, so the second was served from the cache; after clear() the next load
  // asks again.
  EXPECT_EQ(asked, 1);
  positions.clear();
  async::runUntilComplete(positions.load("G1"));
  EXPECT_EQ(asked, 2);
}

TEST(GenomePositionsTest, FailuresGiveAnEmptyMapThatIsAskedAgain) {
  struct Case {
    const char* name;
    cloud::GraphQLResponse response;
    const char* reason;
  };
  cloud::GraphQLResponse withErrors;
  withErrors.errors.push_back(
      {"Not Authorized to access getGenomePositionsSecure", "Unauthorized", {}});
  // Each reason is a fragment that the diagnostic must contain. In the first case the positions
  // arrive as a plain object instead of text, and the complaint about rs1 shows that this form is
  // read too.
  const std::vector<Case> cases = {
      {"text position",
       answerWith({{"getGenomePositionsSecure", {{"positions", {{"rs1", {"7", "123"}}}}}}}),
       "position of rs1 is not a number"},
      {"errors", withErrors, "Not Authorized"},
      {"no data", cloud::GraphQLResponse{}, "[]"},
      {"positions not an object",
       answerWith({{"getGenomePositionsSecure", {{"positions", Json::array()}}}}), "no positions"},
  };
  for (const Case& c : cases) {
    int asked = 0;
    GenomePositions positions(
        [&](cloud::GraphQLRequest) -> async::Task<cloud::GraphQLResponse> {
          ++asked;
          co_return c.response;
        },
        nullptr);
    testing::CapturedDiagnostics diagnostics;
    EXPECT_TRUE(async::runUntilComplete(positions.load("G1")).empty()) << c.name;
    // An empty map after a failure must not be cached, or the customer would stay on gene
    // midpoints after the service recovers. The second load confirms it by asking again.
    EXPECT_FALSE(positions.cached("G1")) << c.name;
    async::runUntilComplete(positions.load("G1"));
    EXPECT_EQ(asked, 2) << c.name;
    ASSERT_FALSE(diagnostics.lines().empty()) << c.name;
    // Two failed loads have run by now; the first line is from the first of them.
    const std::string& line = diagnostics.lines().front();
    EXPECT_EQ(line.rfind("Genome Explorer: positions unavailable (", 0), 0u) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find("); using gene midpoints"), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace ov
