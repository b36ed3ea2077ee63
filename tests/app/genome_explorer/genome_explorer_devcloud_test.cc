/*
 * Runs the findings loader against the dev cloud, with real sign-ins, GraphQL queries and stored
 * report files. The fixture chains cloud client, file transport, data service, report files and
 * position cache into one loader. A test signs in, loads a genome and reads its findings and the
 * state of each report source. To provoke failures and delays it posts fault rules to the dev
 * cloud, which stay there until used up or cleared. Accounts come from the seed file, except in
 * the last test, which makes its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "app/genome_explorer/genome_findings_loader.h"
#include "app/models/amplify_config.h"
#include "app/services/report_file_transport.h"
#include "app/services/s3_data_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/assets/asset_bundle.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/keyring_session.h"
#include "tests/support/test_paths.h"

namespace ov {
namespace {

using json::Json;

// The variables exist only so that the registrations run before main. GoogleTest owns the
// environments, sets them up in the order registered and tears them down in reverse.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// Both ids must be present in the seed file, since details() looks them up there.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kWgsGenome = "b1a2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c03";
constexpr const char* kPassword = "GenomeMap#2026";

// Lets the plain test bodies use asynchronous calls: waits for the task to end and hands back its
// result.
template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

class GenomeExplorerDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_ = std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
    transport_ = std::make_unique<ReportFileTransport>(*cloud_, "orvanta-reports-dev");
    service_ = std::make_unique<S3DataService>(*transport_);
    files_ = std::make_unique<StoredGenomeReportFiles>(*service_);
    // Captures the fixture and reaches the client through cloud_ at each call, so the objects that
    // hold this query must be gone before cloud_ is.
    query_ = [this](cloud::GraphQLRequest request) {
      ++queries_;
      return cloud_->api().query(std::move(request));
    };
    // The cache is given the login state as well, so that signing out can empty it.
    positions_ = std::make_unique<GenomePositions>(query_, &cloud_->auth());
    loader_ = std::make_unique<GenomeFindingsLoader>(query_, *files_, *positions_);
    reference_ = std::make_shared<const GenomeReference>(
        GenomeReference::fromAssets(assets::AssetBundle(testing::sourceDir() / "assets")));
  }
  // Faults go first, so that a leftover rule can't hit the sign-out. The objects are then released
  // in the reverse of their construction, because each one uses those made before it.
  void TearDown() override {
    clearFaults();
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
    loader_.reset();
    positions_.reset();
    files_.reset();
    service_.reset();
    transport_.reset();
    cloud_.reset();
  }

  // Talks to the dev cloud's control paths with a separate HTTP client, outside the signed-in
  // session. A null body sends none, and an empty answer comes back as null because empty text is
  // not valid JSON.
  Json control(http::Method method, const std::string& path, const Json& body = Json()) {
    http::Request request{method, testing::DevCloud::control(path)};
    if (!body.is_null())
      request.setJson(body);
    http::Response response = run(http_.send(std::move(request)));
    EXPECT_TRUE(response.ok()) << path << ": " << response.text();
    return response.text().empty() ? Json() : Json::parse(response.text());
  }
  // A rule names a service and an operation. "match" narrows it to certain requests, and "times"
  // limits how often it applies.
  void fault(const Json& rule) { control(http::Method::Post, "/faults", rule); }
  void clearFaults() { run(http_.send(http::Request::del(testing::DevCloud::control("/faults")))); }

  void signInDemo() {
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
  }

  // Takes the account straight from the seed file and not from the service, so a fault rule can't
  // disturb it. An unknown id throws and fails the test.
  AccountDetails details(const std::string& custID) {
    const Json store = Json::parse(readSeedStore());
    for (const Json& record : store.at("AccountDetails")) {
      if (record["custID"] == custID) {
        Json fields = record;
        fields.erase("ownerEmail");
        return AccountDetails::fromJson(fields);
      }
    }
    throw std::runtime_error("no seeded genome " + custID);
  }

  // Reads the whole file; one that can't be opened gives an empty string.
  static std::string readSeedStore() {
    std::ifstream in(testing::sourceDir() / "devcloud/seed/store.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  GenomeFindingsResult load(const std::string& custID, const AccountDetails& account) {
    return run(loader_->load(custID, account, std::nullopt, reference_));
  }

  // The pointer leads into result.states, so the result must outlive it. An id that isn't listed
  // gives null.
  static const ReportLoadState* stateOf(const GenomeFindingsResult& result, const std::string& id) {
    for (const ReportLoadState& state : result.states) {
      if (state.source->id == id)
        return &state;
    }
    return nullptr;
  }

  http::Client http_;
  // The bucket named here has to be the one SetUp gives to the transport.
  const settings::InstallationSettings settings_ =
      testing::DevCloud::installation({{"reportsBucket", "orvanta-reports-dev"}});
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  GraphQLQuery query_;
  int queries_ = 0;
  std::unique_ptr<ReportFileTransport> transport_;
  std::unique_ptr<S3DataService> service_;
  std::unique_ptr<StoredGenomeReportFiles> files_;
  std::unique_ptr<GenomePositions> positions_;
  std::unique_ptr<GenomeFindingsLoader> loader_;
  std::shared_ptr<const GenomeReference> reference_;
};

TEST_F(GenomeExplorerDevCloudTest, SeededGenomesShowTheirSourcesAndAccess) {
  signInDemo();
  const GenomeFindingsResult chip = load(kChipGenome, details(kChipGenome));
  // Not imputed: the owned hormone panel waits for imputation.
  EXPECT_EQ(stateOf(chip, "hormone")->availability, ReportAvailability::needsImputation);
  EXPECT_EQ(stateOf(chip, "nutrition")->availability, ReportAvailability::loaded);
  EXPECT_EQ(stateOf(chip, "carrier")->availability, ReportAvailability::loaded);
  EXPECT_EQ(stateOf(chip, "depression")->availability, ReportAvailability::loaded);
  EXPECT_EQ(stateOf(chip, "detox")->availability, ReportAvailability::locked);
  EXPECT_GT(stateOf(chip, "nutrition")->snpCount, 0);
  EXPECT_GT(chip.findings.size(), 20u);
  // Positions the service knows are exact, with their reference letters; the rest sit at genes.
  bool exact = false;
  bool approximate = false;
  for (const GenomeFinding& finding : chip.findings) {
    // Each flag stays set once a finding has fitted, so the two checks after the loop ask for at
    // least one exact and one approximate position.
    exact = exact || (!finding.approximate && finding.ref.has_value());
    approximate = approximate || finding.approximate;
    // A negative index would mean a chromosome the explorer doesn't draw.
    EXPECT_GE(drawnChromosomeIndex(finding.chrom), 0) << finding.rsid;
  }
  EXPECT_TRUE(exact);
  EXPECT_TRUE(approximate);
  EXPECT_TRUE(positions_->cached(kChipGenome));

  const GenomeFindingsResult wgs = load(kWgsGenome, details(kWgsGenome));
  // Nutrition unset: neither nutrition nor detox; histamine owned but not for a WGS genome.
  EXPECT_EQ(stateOf(wgs, "nutrition")->availability, ReportAvailability::locked);
  EXPECT_EQ(stateOf(wgs, "detox")->availability, ReportAvailability::locked);
  EXPECT_EQ(stateOf(wgs, "histamineV2")->availability, ReportAvailability::notForWgs);
  EXPECT_EQ(stateOf(wgs, "critical_wgs")->availability, ReportAvailability::loaded);
  // Being locked is not enough to be offered as a ghost: detox and nutrition are both locked here,
  // but only nutrition is in the set.
  std::set<std::string> ghosts;
  for (const GenomeReportSource* source : wgs.ghostSources("WGS"))
    ghosts.insert(source->id);
  EXPECT_FALSE(ghosts.contains("detox"));
  EXPECT_TRUE(ghosts.contains("nutrition"));

  // Signing out forgets the cached positions.
  run(cloud_->auth().signOut());
  EXPECT_FALSE(positions_->cached(kChipGenome));
}

TEST_F(GenomeExplorerDevCloudTest, LegacyPanelFailuresAndMissingCompanions) {
  signInDemo();
  AccountDetails chip = details(kChipGenome);
  // The side-effects report of this genome is missing: depression still loads.
  fault({{"service", "s3"},
         {"operation", "GetObject"},
         {"match", "depression_side_effects_"},
         {"status", 404}});
  const GenomeFindingsResult missing = load(kChipGenome, chip);
  EXPECT_EQ(stateOf(missing, "depression")->availability, ReportAvailability::loaded);
  // Removes the 404 rule, so that what follows can come only from the 500.
  clearFaults();

  // This time the panel's own file fails, and with a server error. That marks the panel as failed
  // with no SNPs, while the other panels still load.
  fault({{"service", "s3"},
         {"operation", "GetObject"},
         {"match", "depression_microarray_"},
         {"status", 500}});
  // Made after the first load, so the lines checked below belong to the failing one.
  testing::CapturedDiagnostics diagnostics;
  const GenomeFindingsResult failing = load(kChipGenome, chip);
  EXPECT_EQ(stateOf(failing, "depression")->availability, ReportAvailability::failed);
  EXPECT_EQ(stateOf(failing, "depression")->snpCount, 0);
  EXPECT_EQ(stateOf(failing, "nutrition")->availability, ReportAvailability::loaded);
  bool written = false;
  for (const std::string& line : diagnostics.lines()) {
    written =
        written ||
        line == "Genome Explorer: depression failed to load: Could not download report: HTTP 500";
    // No genotype letters reach the diagnostics.
    EXPECT_EQ(line.find("genotype"), std::string::npos) << line;
  }
  EXPECT_TRUE(written);
}

TEST_F(GenomeExplorerDevCloudTest, PositionFaultsFallBackToGeneMidpointsAndAreAskedAgain) {
  signInDemo();
  const AccountDetails chip = details(kChipGenome);
  // A position of the wrong type makes the whole answer unusable.
  const Json wrongType = {{"rs334", {"11", "5227002"}}};
  Json answer = Json::object();
  // The service sends the positions as JSON text inside the JSON answer, hence the dump.
  answer["getGenomePositionsSecure"] = {{"build", "GRCh38"}, {"positions", wrongType.dump()}};
  // The rule applies once, so the second load below gets the real answer.
  fault({{"service", "graphql"},
         {"operation", "getGenomePositionsSecure"},
         {"times", 1},
         {"data", answer}});
  testing::CapturedDiagnostics diagnostics;
  const GenomeFindingsResult fallback = load(kChipGenome, chip);
  EXPECT_FALSE(positions_->cached(kChipGenome));
  for (const GenomeFinding& finding : fallback.findings) {
    // Only findings read by nutrition alone are checked, because a row from another panel may
    // bring its own coordinates and make the place exact.
    if (finding.rows.size() == 1 && finding.rows[0].first == "nutrition") {
      EXPECT_TRUE(finding.approximate) << finding.rsid;
    }
  }
  ASSERT_FALSE(diagnostics.lines().empty());
  // rfind with position 0 is a test for a prefix; the reason in the brackets is left open.
  EXPECT_EQ(diagnostics.lines()[0].rfind("Genome Explorer: positions unavailable (", 0), 0u);
  // Asked again on the next load, and kept once it succeeds.
  load(kChipGenome, chip);
  EXPECT_TRUE(positions_->cached(kChipGenome));

  const std::vector<Json> rules = {Json{{"errors", Json::array({Json{{"message", "Throttled"}}})}},
                                   Json{{"nullData", true}}, Json{{"doubleEncode", true}}};
  for (const Json& rule : rules) {
    // Without this the map kept by an earlier round would answer and the fault would never be met.
    positions_->clear();
    Json withTarget = rule;
    withTarget["service"] = "graphql";
    withTarget["operation"] = "getGenomePositionsSecure";
    withTarget["times"] = 1;
    fault(withTarget);
    const GenomePositionMap map = run(positions_->load(kChipGenome));
    // JSON text twice still decodes; errors and null data give the empty, uncached map.
    EXPECT_EQ(map.empty(), !rule.contains("doubleEncode")) << rule.dump();
    EXPECT_EQ(positions_->cached(kChipGenome), rule.contains("doubleEncode")) << rule.dump();
  }
}

TEST_F(GenomeExplorerDevCloudTest, TraitRequestsOfAFreshGenomeAndShuffledAnswers) {
  // A login of its own with one imputed genome, so the requests made here touch no seeded genome.
  const std::string email = testing::DevCloud::uniqueEmail("explorer");
  run(cloud_->auth().signUp(email, kPassword, email));
  // The account must be confirmed with the code sent to it before the sign-in.
  run(cloud_->auth().confirmSignUp(email, testing::DevCloud::lastCode(http_, email)));
  ASSERT_TRUE(run(cloud_->auth().signIn(email, kPassword)).isSignedIn());
  // "explorer" and one separator take nine characters, so the eight that follow belong to the
  // unique part of the address. With "0001" they fill the last group of twelve, which gives each
  // run an id of its own.
  const std::string custID = "9e000000-0000-4000-8000-" + email.substr(9, 8) + "0001";
  const Json record = {{"custID", custID},
                       {"account_type", "Microarray"},
                       {"imputed", true},
                       {"has_nutrition_access", true},
                       {"has_histamine_access", true},
                       {"has_skincare_access", true},
                       {"has_pinnacor_access", true},
                       {"has_hormone_access", true}};
  // Ties the genome to the new login and stores its details, so that the service accepts requests
  // for it.
  control(http::Method::Post, "/accounts/link",
          {{"email", email},
           {"account_data", {{{"custID", custID}, {"account_type", "Microarray"}}}},
           {"details", {record}}});
  const AccountDetails account = AccountDetails::fromJson(record);

  // Hormone is owned too but gets no request, so it has to come out as not generated.
  for (const char* type : {"histamineV2", "skincareV2", "pinnacor"}) {
    cloud::GraphQLRequest create;
    create.document =
        "mutation CreateReportRequest($reportType: String!, $custID: String!) { "
        "createReportRequestSecure(reportType: $reportType, custID: $custID) { report_custID } }";
    create.variables = {{"reportType", type}, {"custID", custID}};
    ASSERT_FALSE(run(cloud_->api().query(create)).hasErrors()) << type;
  }
  // Histamine completes with the dev cloud's result files; skincare waits for its summary;
  // Pinnacor is marked completed without a base table.
  control(http::Method::Post, "/report-requests/advance",
          {{"report_custID", "histamineV2_" + custID}, {"status", "completed"}});
  control(http::Method::Post, "/report-requests/advance",
          {{"report_custID", "skincareV2_" + custID}, {"status", "pending_summary"}});
  control(http::Method::Post, "/report-requests/advance",
          {{"report_custID", "pinnacor_" + custID},
           {"status", "completed"},
           {"fields", Json::object()}});

  const GenomeFindingsResult first = load(custID, account);
  EXPECT_EQ(stateOf(first, "histamineV2")->availability, ReportAvailability::loaded);
  EXPECT_EQ(stateOf(first, "histamineV2")->status, "completed");
  EXPECT_EQ(stateOf(first, "histamineV2")->snpCount, 8);  // rows of the dev cloud's base table
  EXPECT_EQ(stateOf(first, "skincareV2")->availability, ReportAvailability::notGenerated);
  EXPECT_EQ(stateOf(first, "skincareV2")->status, "pending_summary");
  // A status of completed is not enough: without its base table the report counts as not
  // generated.
  EXPECT_EQ(stateOf(first, "pinnacor")->availability, ReportAvailability::notGenerated);
  EXPECT_EQ(stateOf(first, "hormone")->availability, ReportAvailability::notGenerated);
  EXPECT_EQ(stateOf(first, "nutrition")->availability, ReportAvailability::notGenerated);
  // Histamine is the only report loaded, so its eight rows are all the findings there are.
  ASSERT_EQ(first.findings.size(), 8u);
  const auto hnmt = std::find_if(first.findings.begin(), first.findings.end(),
                                 [](const GenomeFinding& f) { return f.rsid == "rs11558538"; });
  // Has to end the test when the SNP is missing, since the lines below read through the iterator.
  ASSERT_NE(hnmt, first.findings.end());
  EXPECT_EQ(hnmt->gene, "HNMT");
  EXPECT_EQ(hnmt->chrom, "2");
  EXPECT_EQ(hnmt->pos, 137964020);
  EXPECT_FALSE(hnmt->approximate);  // the row's own GRCh38 position

  // Ten loads whose answers arrive in shuffled orders give the same findings.
  const auto shown = [](const GenomeFindingsResult& result) {
    Json out = Json::array();
    for (const GenomeFinding& f : result.findings)
      out.push_back({f.rsid, f.chrom, f.pos, f.gene, f.genotypeLabel()});
    for (const ReportLoadState& s : result.states)
      out.push_back({s.source->id, static_cast<int>(s.availability), s.snpCount});
    return out;
  };
  const std::vector<std::string> keys = {"histamineV2_", "skincareV2_", "pinnacor_", "hormone_"};
  for (int round = 0; round < 10; ++round) {
    // The delays differ between requests and rounds, so the answers overtake each other. Round 0
    // gives 37, 74, 111 and 148 % 120 = 28 ms, which brings the hormone answer first; round 1
    // gives 74, 28, 102 and 56 ms. Each rule is meant for a single request of its round.
    for (std::size_t k = 0; k < keys.size(); ++k) {
      fault({{"service", "graphql"},
             {"operation", "getReportRequestSecure"},
             {"match", keys[k]},
             {"delayMs", ((round + 1) * 37 * (k + 1)) % 120},
             {"times", 1}});
    }
    EXPECT_EQ(shown(load(custID, account)), shown(first)) << "round " << round;
  }
}

}  // namespace
}  // namespace ov
