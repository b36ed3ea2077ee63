// Loading the genome's tables and the shared alert definitions against report files in memory
// and a hand-moved clock.
#include "app/pgx_wizard/pgx_data_service.h"

#include <gtest/gtest.h>

#include "cloud/storage/storage_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/http/http_error.h"
#include "tests/app/pgx_wizard/fake_pgx_files.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using testing::hlaKey;
using testing::pgxFixture;
using testing::pgxKey;

constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
constexpr const char* kOther = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kSupport = "help@orvanta.test";

// Four rows for three genes. The TPMT row has no diplotype, and CYP2C9 comes twice, first without
// phenotype or activity, to show which record is chosen for a gene.
const char* kAlertGenome =
    "gene_symbol,drug_rx,phenotype,normal_activity,diplotype\n"
    "CYP2D6,Codeine,Poor Metabolizer,0,*4/*4\n"
    "TPMT,Azathioprine,Intermediate Metabolizer,0.5,\n"
    "CYP2C9,Warfarin,,,\n"
    "CYP2C9,Celecoxib,Normal Metabolizer,1,*1/*1\n";

// The order of the fields matters: alerts_ is built from files_ and clock_, and service_ from
// files_ and alerts_, so each must be declared after what it is given.
class PgxDataServiceTest : public ::testing::Test {
 protected:
  testing::FakePgxFiles files_;
  async::FakeClock clock_;
  CommonPgxAlertsService alerts_{files_, clock_};
  PgxDataService service_{files_, alerts_, kSupport};
};

// The service holds one genome's table at a time. Loading the same genome again is answered from
// what is held, while another genome's table takes its place.
TEST_F(PgxDataServiceTest, ASecondLoadForTheSameGenomeFetchesNothingAnotherReplaces) {
  files_.put(pgxKey(kGenome), pgxFixture("queries.csv"));
  files_.put(pgxKey(kOther), "drug_rx,gene_symbol\nOnly,G\n");
  EXPECT_EQ(runUntilComplete(service_.loadPgxData(kGenome)).error, PgxDataError::none);
  EXPECT_EQ(files_.lastCustID, kGenome);
  const std::size_t first = service_.recordCount();
  // The first table must have more than one record, or the count of 1 after the second genome
  // would not show that the old records are gone.
  EXPECT_GT(first, 1u);
  EXPECT_EQ(runUntilComplete(service_.loadPgxData(kGenome)).error, PgxDataError::none);
  EXPECT_EQ(files_.count(pgxKey(kGenome)), 1);

  EXPECT_EQ(runUntilComplete(service_.loadPgxData(kOther)).error, PgxDataError::none);
  EXPECT_EQ(files_.count(pgxKey(kOther)), 1);
  EXPECT_EQ(service_.recordCount(), 1u);
  EXPECT_EQ(service_.indexes().drugOptions().front().name, "Only");
}

// Both a status and a thrown text can mean that the file is missing: 404 and "NoSuchKey: gone"
// give the same notFound message, while 403 and a denied access give loadError with the cause
// appended.
TEST_F(PgxDataServiceTest, FailuresBecomeResultsAndKeepWhatWasHeld) {
  const struct {
    const char* name;
    int status;
    const char* reason;
    std::optional<std::string> thrown;
    PgxDataError error;
    std::string message;
  } cases[] = {
      {"missing", 404, "Not Found", std::nullopt, PgxDataError::notFound,
       "Your PGx data is being prepared. Please contact help@orvanta.test for assistance."},
      {"refused", 403, "Forbidden", std::nullopt, PgxDataError::loadError,
       "Failed to load PGx data: Exception: HTTP 403 - Forbidden"},
      {"no such key", 0, "", std::string("NoSuchKey: gone"), PgxDataError::notFound,
       "Your PGx data is being prepared. Please contact help@orvanta.test for assistance."},
      {"signing refused", 0, "", std::string("Access to report file denied: k"),
       PgxDataError::loadError,
       "Failed to load PGx data: Exception: Access to report file denied: k"},
  };
  // Each case has its own files and service, so a failure set for one case does not reach the
  // next. The service still shares the fixture's alerts_, which reads files_ and not the local
  // files.
  for (const auto& c : cases) {
    testing::FakePgxFiles files;
    PgxDataService service(files, alerts_, kSupport);
    files.put(pgxKey(kGenome), "drug_rx,gene_symbol\nHeld,G\n");
    ASSERT_EQ(runUntilComplete(service.loadPgxData(kGenome)).error, PgxDataError::none);
    // Status 0 marks the cases that throw. They store no response, since the fake throws before it
    // looks up the key.
    if (c.status != 0)
      files.putStatus(pgxKey(kOther), c.status, c.reason);
    // Set only after the first genome has loaded, because a failure applies to every key and would
    // also stop the table that has to be held.
    files.failure = c.thrown;
    const PgxDataResult result = runUntilComplete(service.loadPgxData(kOther));
    EXPECT_EQ(result.error, c.error) << c.name;
    EXPECT_EQ(result.message, c.message) << c.name;
    // One record named "Held" shows that the failed load neither cleared nor replaced the earlier
    // genome's table.
    EXPECT_EQ(service.recordCount(), 1u) << c.name;
    EXPECT_EQ(service.indexes().drugOptions().front().name, "Held") << c.name;
  }
}

// Three exceptions with different types and texts must end in the same sentence, behind a prefix
// that names the load. The original texts, such as "Connection refused", must not show up in the
// message.
TEST_F(PgxDataServiceTest, AnUnreachableServiceIsSaidInTheUsersWords) {
  const std::string words = "Could not reach the server. Check your connection and try again.";
  const std::pair<const char*, std::exception_ptr> failures[] = {
      {"storage", std::make_exception_ptr(cloud::StorageException(
                      cloud::StorageException::Kind::network, "A network error occurred."))},
      {"refused", std::make_exception_ptr(http::HttpError(http::HttpError::Kind::Network,
                                                          "Connection refused", "GET https://x/"))},
      {"time-out", std::make_exception_ptr(
                       http::HttpError(http::HttpError::Kind::Timeout, "Timed out", "GET x"))},
  };
  for (const auto& [name, failure] : failures) {
    testing::FakePgxFiles files;
    // The exception is kept as a pointer, so it is rethrown with its own type. Passing it through
    // the failure text would turn it into a plain runtime_error.
    files.error = failure;
    // The definitions need a service of their own here, since the fixture's alerts_ reads from
    // files that do not fail.
    CommonPgxAlertsService alerts(files, clock_);
    PgxDataService service(files, alerts, kSupport);
    const PgxDataResult result = runUntilComplete(service.loadPgxData(kGenome));
    EXPECT_EQ(result.error, PgxDataError::loadError) << name;
    EXPECT_EQ(result.message, "Failed to load PGx data: " + words) << name;
    EXPECT_EQ(runUntilComplete(service.loadHlaAllergyData(kGenome)).message,
              "Failed to load HLA allergy data: " + words)
        << name;
    EXPECT_EQ(runUntilComplete(alerts.loadCommonAlerts(kGenome)).error,
              "Failed to load alerts: " + words)
        << name;
  }
}

// The HLA table is fetched and cached apart from the main table, so the count for the main table's
// key stays 0. The second load of the same genome returns the same associations without another
// download.
TEST_F(PgxDataServiceTest, HlaTableIsCachedPerGenomeAndFailuresSayWhy) {
  files_.put(hlaKey(kGenome), pgxFixture("hla.csv"));
  const HlaAllergyResult first = runUntilComplete(service_.loadHlaAllergyData(kGenome));
  EXPECT_EQ(first.error, PgxDataError::none);
  EXPECT_EQ(first.associations->size(), 3u);
  const HlaAllergyResult second = runUntilComplete(service_.loadHlaAllergyData(kGenome));
  EXPECT_EQ(second.associations, first.associations);
  EXPECT_EQ(files_.count(hlaKey(kGenome)), 1);
  EXPECT_EQ(files_.count(pgxKey(kGenome)), 0);  // never fetched together

  const HlaAllergyResult missing = runUntilComplete(service_.loadHlaAllergyData(kOther));
  EXPECT_EQ(missing.error, PgxDataError::notFound);
  // Even a failed result has associations that can be dereferenced; they are empty and not null.
  EXPECT_TRUE(missing.associations->empty());
  EXPECT_EQ(missing.message,
            "HLA allergy data is not available. Please contact help@orvanta.test for assistance.");
}

// The definitions are shared by all genomes, so a load for kOther within the day is served from
// the download made for kGenome.
TEST_F(PgxDataServiceTest, DefinitionsAreReadOncePerDayForEveryGenome) {
  files_.put(CommonPgxAlertsService::kKey, pgxFixture("common_alerts.json"));
  CommonPgxAlertsService other(files_, clock_);
  EXPECT_FALSE(runUntilComplete(alerts_.loadCommonAlerts(kGenome)).error);
  // One second short of 24 hours the held copy is still used. The further second below brings its
  // age to exactly 24 hours, which already counts as expired and causes the second download.
  clock_.advance(24h - 1s);
  EXPECT_EQ(runUntilComplete(alerts_.loadCommonAlerts(kOther)).alerts.size(), 5u);
  EXPECT_EQ(files_.count(CommonPgxAlertsService::kKey), 1);
  clock_.advance(1s);
  EXPECT_FALSE(runUntilComplete(alerts_.loadCommonAlerts(kOther)).error);
  EXPECT_EQ(files_.count(CommonPgxAlertsService::kKey), 2);
  // The download after expiry is asked for with the ID of the caller that triggered it, not with
  // the one that made the first download.
  EXPECT_EQ(files_.lastCustID, kOther);
}

// Two genomes ask while the download is held back. Both must get the full five alerts, yet the key
// may be asked for only once.
TEST_F(PgxDataServiceTest, OverlappingDefinitionLoadsShareOneDownload) {
  files_.put(CommonPgxAlertsService::kKey, pgxFixture("common_alerts.json"));
  files_.hold();
  // Declared before the scope, so it is destroyed after it; the spawned tasks write to it by
  // reference.
  std::vector<std::size_t> sizes;
  async::TaskScope scope("test");
  for (const char* genome : {kGenome, kOther}) {
    // The lambda captures nothing and gets what it needs as parameters. These are kept in the
    // coroutine's frame, whereas captures would be lost with the temporary lambda once the task
    // suspends.
    scope.spawn([](CommonPgxAlertsService& alerts, std::string custID,
                   std::vector<std::size_t>& out) -> async::Task<void> {
      auto loading = alerts.loadCommonAlerts(custID);
      CommonAlertsResult result = co_await loading;
      out.push_back(result.alerts.size());
    }(alerts_, genome, sizes));
  }
  files_.release();
  // The loop has to run until both tasks have stored their size, as releasing the gate alone does
  // not show that they have finished.
  async::runLoopUntil([&] { return sizes.size() == 2; });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 5}));
  EXPECT_EQ(files_.count(CommonPgxAlertsService::kKey), 1);
}

// A definition file with one bad element fails as a whole: the result has an error and no alerts,
// not the readable part of the list.
TEST_F(PgxDataServiceTest, DefinitionFailures) {
  const struct {
    const char* name;
    std::optional<std::string> body;
    int status;
    std::optional<std::string> custID;
    std::string error;
  } cases[] = {
      {"no customer", "{}", 200, std::nullopt, "Common alerts need a customer context"},
      {"missing", std::nullopt, 404, kGenome,
       "Common alerts data not yet available. Please try again later."},
      {"server", std::nullopt, 500, kGenome, "Failed to load alerts: 500"},
      {"not an object", "[]", 200, kGenome, "Failed to load alerts: Exception: "},
      {"alerts not a list", R"({"alerts": {}})", 200, kGenome, "Failed to load alerts: "},
      {"element not an object", R"({"alerts": [1]})", 200, kGenome, "Failed to load alerts: "},
      {"triggers not a list", R"({"alerts": [{"triggerPhenotypes": "poor"}]})", 200, kGenome,
       "Failed to load alerts: "},
      {"bound not a number", R"({"alerts": [{"triggerActivityMax": "low"}]})", 200, kGenome,
       "Failed to load alerts: "},
  };
  for (const auto& c : cases) {
    testing::FakePgxFiles files;
    // A case with a body is answered with 200 by put; the status column is used only when there is
    // no body.
    if (c.body)
      files.put(CommonPgxAlertsService::kKey, *c.body);
    else
      files.putStatus(CommonPgxAlertsService::kKey, c.status, "x");
    CommonPgxAlertsService service(files, clock_);
    const CommonAlertsResult result = runUntilComplete(service.loadCommonAlerts(c.custID));
    // An assertion that stops the test, because the next line dereferences the error.
    ASSERT_TRUE(result.error) << c.name;
    // Searching backwards from position 0 can match only at the start, so this checks a prefix.
    // The rest of the message may hold parser details that the table leaves open.
    EXPECT_EQ(result.error->rfind(c.error, 0), 0u) << c.name << ": " << *result.error;
    EXPECT_TRUE(result.alerts.empty()) << c.name;
  }
}

// Values are read leniently: the numbers 12 and 3 become the strings "12" and "3", " 0.75 " is
// trimmed and parsed to 0.75, and an empty string means no bound. A null severity falls back to
// "moderate", which is level 1.
TEST(CommonPgxAlertDefinitionJson, FieldsBoundsAndSeverity) {
  const auto d = CommonPgxAlertDefinition::fromJson(json::Json::parse(
      R"({"id": 12, "gene": "CYP2D6", "triggerPhenotypes": ["poor", 3],
          "triggerActivityMax": " 0.75 ", "triggerActivityMin": "", "severity": null,
          "sourceUrl": "https://cpicpgx.org/"})"));
  EXPECT_EQ(d.id, "12");
  EXPECT_EQ(d.triggerPhenotypes, (std::vector<std::string>{"poor", "3"}));
  EXPECT_EQ(d.triggerActivityMax, 0.75);
  EXPECT_FALSE(d.triggerActivityMin.has_value());
  EXPECT_EQ(d.severity, "moderate");
  EXPECT_EQ(d.severityLevel(), 1);
  const auto boolean =
      CommonPgxAlertDefinition::fromJson(json::Json::parse(R"({"triggerActivityMin": true})"));
  // A boolean bound is ignored and not read as 1, unlike the word "low", which makes the whole
  // load fail.
  EXPECT_FALSE(boolean.triggerActivityMin.has_value());
  const struct {
    const char* severity;
    int level;
  } levels[] = {{"CRITICAL", 3}, {"Major", 2}, {"moderate", 1}, {"minor", 0}};
  for (const auto& l : levels) {
    CommonPgxAlertDefinition def;
    def.severity = l.severity;
    EXPECT_EQ(def.severityLevel(), l.level) << l.severity;
  }
}

TEST(CommonAlertMatching, PhenotypeWordsFirstThenBounds) {
  CommonPgxAlertDefinition bounds;
  bounds.triggerActivityMax = 0.5;
  bounds.triggerActivityMin = 1.5;
  CommonPgxAlertDefinition words;
  words.triggerPhenotypes = {"poor metabolizer"};
  CommonPgxAlertDefinition emptyWord;
  // Every string contains the empty string, so blank trigger words have to be skipped or this
  // definition would match every phenotype.
  emptyWord.triggerPhenotypes = {"", "  "};
  const CommonPgxAlertDefinition nothing;
  const auto record = [](std::optional<std::string> phenotype, std::optional<double> activity,
                         std::optional<std::string> diplotype = std::nullopt) {
    PgxRecord r;
    r.phenotype = std::move(phenotype);
    r.normalActivity = activity;
    r.diplotype = std::move(diplotype);
    return r;
  };
  const struct {
    const char* name;
    // Held by reference, so the definitions above must outlive the table; the records are held by
    // value.
    const CommonPgxAlertDefinition& definition;
    PgxRecord record;
    bool affected;
  } cases[] = {
      {"activity at max", bounds, record("Some", 0.5), true},
      {"activity above min", bounds, record("Some", 2), true},
      {"activity between", bounds, record("Some", 1), false},
      {"no activity", bounds, record("Some", std::nullopt), false},
      {"unknown phenotype", bounds, record("Unknown metabolizer", 0.1), false},
      {"no result", words, record("No result (poor metabolizer)", 0), false},
      {"missing phenotype", bounds, record(std::nullopt, 0.1), false},
      {"word any case", words, record("Poor Metabolizer (CYP2D6)", std::nullopt), true},
      {"empty word matches nothing", emptyWord, record("Normal Metabolizer", 1), false},
      {"neither words nor bounds", nothing, record("Poor Metabolizer", 0), false},
      {"uncertain on reference", bounds,
       record("Uncertain susceptibility", 0.1, "REFERENCE/reference"), true},
      {"uncertain elsewhere", bounds, record("Uncertain susceptibility", 0.1, "*1/*2"), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PgxDataService::isPatientAffected(c.definition, c.record), c.affected) << c.name;
}

// Matching needs a loaded genome. Without one the answer is empty and the definitions are not even
// requested.
TEST_F(PgxDataServiceTest, MatchedAlertsStrongestFirstOncePerService) {
  EXPECT_TRUE(runUntilComplete(service_.getMatchedCommonAlerts()).empty());  // nothing loaded
  EXPECT_EQ(files_.count(CommonPgxAlertsService::kKey), 0);

  files_.put(pgxKey(kGenome), kAlertGenome);
  files_.put(CommonPgxAlertsService::kKey, pgxFixture("common_alerts.json"));
  ASSERT_EQ(runUntilComplete(service_.loadPgxData(kGenome)).error, PgxDataError::none);
  const auto matched = runUntilComplete(service_.getMatchedCommonAlerts());
  std::vector<std::string> ids;
  for (const auto& m : matched)
    ids.push_back(m.definition.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a1", "a2", "a5", "a4"}));
  EXPECT_EQ(matched[0].phenotype, "Poor Metabolizer");
  EXPECT_EQ(matched[0].diplotype, "*4/*4");
  // An empty diplotype cell, as in the TPMT row, is read as absent and not as an empty string.
  EXPECT_FALSE(matched[1].diplotype.has_value());
  // The CYP2C9 record with a phenotype stands for the gene, not the first one.
  EXPECT_EQ(matched[2].phenotype, "Normal Metabolizer");

  // The file now holds no alerts and the clock is well past the one-day limit, yet the four
  // matches stay and nothing is downloaded. The service keeps its own matches and does not ask for
  // the definitions again.
  files_.put(CommonPgxAlertsService::kKey, R"({"alerts": []})");
  clock_.advance(48h);
  EXPECT_EQ(runUntilComplete(service_.getMatchedCommonAlerts()).size(), 4u);
  EXPECT_EQ(files_.count(CommonPgxAlertsService::kKey), 1);
}

// No definitions are stored at first, so the fake answers 404 and the match list is empty. That
// empty list must not be kept as the result: the next call succeeds without moving the clock or
// reloading the genome.
TEST_F(PgxDataServiceTest, AFailedDefinitionLoadIsTriedAgain) {
  files_.put(pgxKey(kGenome), kAlertGenome);
  ASSERT_EQ(runUntilComplete(service_.loadPgxData(kGenome)).error, PgxDataError::none);
  EXPECT_TRUE(runUntilComplete(service_.getMatchedCommonAlerts()).empty());
  files_.put(CommonPgxAlertsService::kKey, pgxFixture("common_alerts.json"));
  EXPECT_EQ(runUntilComplete(service_.getMatchedCommonAlerts()).size(), 4u);
}

}  // namespace
}  // namespace ov
