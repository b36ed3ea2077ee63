// The dev cloud's PGx seed files read without a skipped row and match the expected alerts.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/pgx_wizard/pgx_data_service.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"

namespace ov {
namespace {

// Reads the seed tables from the source tree, checks that the parsers keep each data row, then
// loads one genome through the real services on top of a fake file store. The common alerts file
// is stored first and the genome tables follow, so both are in place when the service asks for
// them.
constexpr const char* kChip = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kWgs = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";

std::string seedFile(const std::string& key) {
  std::ifstream in(testing::sourceDir() / "devcloud" / "seed" / key, std::ios::binary);
  if (!in)
    throw std::runtime_error("missing seed file " + key);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t dataLines(const std::string& text) {
  // Counts newlines and takes off the header: a header and 3 rows, each ended by a newline, give 4
  // - 1 = 3. The text needs at least one newline, as the unsigned result would wrap otherwise.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) - 1;
}

TEST(PgxSeed, EveryRowReadsAndTheWgsGenomeMatchesItsAlerts) {
  testing::FakePgxFiles files;
  async::FakeClock clock;
  CommonPgxAlertsService alerts(files, clock);
  files.put(CommonPgxAlertsService::kKey, seedFile(CommonPgxAlertsService::kKey));
  for (const char* genome : {kChip, kWgs}) {
    const std::string table = seedFile(testing::pgxKey(genome));
    const std::string hla = seedFile(testing::hlaKey(genome));
    EXPECT_EQ(parsePgxTable(table).size(), dataLines(table)) << genome;
    EXPECT_EQ(parseHlaAllergyTable(hla).size(), dataLines(hla)) << genome;
    // Only the PGx table goes into the store, as the HLA table is checked by its parser alone.
    files.put(testing::pgxKey(genome), table);
  }
  PgxDataService service(files, alerts, "help@orvanta.test");
  ASSERT_EQ(async::runUntilComplete(service.loadPgxData(kWgs)).error, PgxDataError::none);
  std::vector<std::string> matched;
  for (const auto& m : async::runUntilComplete(service.getMatchedCommonAlerts()))
    matched.push_back(m.definition.severity + " " + m.definition.drug);
  EXPECT_EQ(matched,
            (std::vector<std::string>{"critical abacavir", "major clopidogrel", "major codeine",
                                      "major fluorouracil", "major simvastatin"}));
  EXPECT_FALSE(service.indexes().searchDrugs("clopi").empty());
}

}  // namespace
}  // namespace ov
