/*
 * Runs the report-file path, from storage key through signed address to download, with real
 * requests against a development cloud. A test signs the demo login in, then asks S3DataService or
 * CustomerLegacyReportSource for files of a seeded genome. RecordingTransport sits between the
 * service and the real transport and notes what passes, so a test can check how many requests were
 * made as well as their results. Faults posted to the cloud's control address bend the back end's
 * answers; they live in the server, so teardown has to remove them.
 */
#include <gtest/gtest.h>

#include "app/legacy_reports/legacy_report_source.h"
#include "app/models/amplify_config.h"
#include "app/services/report_file_transport.h"
#include "app/services/s3_data_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"

namespace ov {
namespace {

// Namespace-scope initialisation registers both environments before the tests run, and GoogleTest
// owns them from then on. It sets them up in the order of registration, keyring first, and tears
// them down in reverse.
const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// Seeded genomes of the demo login: chip data not imputed, and chip data imputed.
constexpr const char* kChipGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";
constexpr const char* kImputedGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

std::string nutritionKey(const std::string& variant, const std::string& custID) {
  return CustomerLegacyReportSource::storageKey("nutrition", variant, custID);
}

// The application's transport, with a record of what went over it.
class RecordingTransport : public S3DataService::Transport {
 public:
  RecordingTransport(cloud::CloudClient& cloud, std::string reportsBucket)
      : inner_(cloud, std::move(reportsBucket)) {}

  async::Task<S3DataService::GraphQLAnswer> query(std::string document,
                                                  json::Json variables) override {
    // Noted before sending, so a refused request is counted too, and copied here because the next
    // line moves the variables away.
    queries.push_back(variables);
    auto answer = inner_.query(std::move(document), std::move(variables));
    co_return co_await answer;
  }
  async::Task<http::Response> get(std::string url) override {
    gets.push_back(url);
    auto response = inner_.get(std::move(url));
    co_return co_await response;
  }
  std::string reportsBucket() const override { return inner_.reportsBucket(); }

  // Holds only the variables of each query, not its document text.
  std::vector<json::Json> queries;
  std::vector<std::string> gets;

 private:
  ReportFileTransport inner_;
};

class ReportFilesDevCloudTest : public ::testing::Test {
 protected:
  // A fatal failure here, such as a refused sign-in, skips the test body, but TearDown still runs.
  void SetUp() override {
    cloud_ = std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
    transport_ = std::make_unique<RecordingTransport>(*cloud_, "orvanta-reports-dev");
    service_ = std::make_unique<S3DataService>(*transport_);
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
  }
  void TearDown() override {
    // Faults go first, so that one left by the test cannot bend the sign-out that follows.
    clearFaults();
    auto& auth = cloud_->auth();
    // Sign-in may have failed in SetUp, and a test body may have ended early, so the state is
    // asked and not assumed.
    if (auth.isSignedIn()) {
      run(auth.signOut());
    }
    // Released in the reverse order of creation: the service was built on the transport, and the
    // transport on the cloud client.
    service_.reset();
    transport_.reset();
    cloud_.reset();
  }

  // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test goes
  // on.
  void fault(const json::Json& rule) {
    http::Request request = http::Request::post(testing::DevCloud::control("/faults"));
    request.setJson(rule);
    ASSERT_TRUE(run(http_.send(std::move(request))).ok());
  }
  void clearFaults() { run(http_.send(http::Request::del(testing::DevCloud::control("/faults")))); }

  // Returns a fixed text when nothing was thrown, so an unexpected success shows up as a readable
  // mismatch in the caller's comparison.
  std::string errorOf(async::Task<std::string> task) {
    try {
      run(std::move(task));
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }

  // Control requests go through this separate client and therefore never appear in the transport's
  // record.
  http::Client http_;
  const settings::InstallationSettings settings_ =
      testing::DevCloud::installation({{"reportsBucket", "orvanta-reports-dev"}});
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<RecordingTransport> transport_;
  std::unique_ptr<S3DataService> service_;
};

TEST_F(ReportFilesDevCloudTest, OwnGenomeDownloadsAndOthersAreRefused) {
  const std::string own = nutritionKey("microarray", kChipGenome);
  EXPECT_NE(run(service_->fetchS3TextData(own)).find("\"schema\""), std::string::npos);

  // A well-formed id, so the key parses and the refusal comes from the back end. Only the start of
  // the message is compared, since the back end's error list follows it.
  const std::string foreign = nutritionKey("microarray", "00000000-1111-4222-8333-444444444444");
  // Asked under the foreign genome's id, the whole request is refused.
  EXPECT_EQ(
      errorOf(service_->fetchS3TextData(foreign)).rfind("Could not get report file URLs: [", 0),
      0u);
  // Here the user's own genome id accompanies the foreign key, so the request passes and only the
  // one file is refused. The lambda is a coroutine that captures by reference; it is a named local
  // so that it outlives the task it returns.
  auto refused = [&]() -> async::Task<std::string> {
    auto response = service_->getResponse(foreign, std::string(kChipGenome));
    co_return std::to_string((co_await response).status);
  };
  EXPECT_EQ(errorOf(refused()), "Access to report file denied: " + foreign);
  EXPECT_EQ(errorOf(service_->fetchS3TextData("/")), "Invalid S3 URL format: /");
}

TEST_F(ReportFilesDevCloudTest, MissingFilesAndStatusesOfTheStore) {
  // With the existence check on, a missing file leaves an empty entry in its own place, so results
  // still line up with the keys asked for.
  auto urls = run(service_->presignedUrls(
      kChipGenome, {nutritionKey("imputed", kChipGenome), nutritionKey("microarray", kChipGenome)},
      true));
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_FALSE(urls[0]);
  EXPECT_TRUE(urls[1]);

  // The file exists and gets its address; the failure comes only at the download, which gives a
  // different error from a missing address.
  fault({{"service", "s3"}, {"operation", "GetObject"}, {"status", 404}, {"times", 1}});
  EXPECT_EQ(errorOf(service_->fetchS3TextData(nutritionKey("microarray", kChipGenome))),
            "Failed to download text from S3: HTTP 404 - Not Found");
}

TEST_F(ReportFilesDevCloudTest, FilesEncodedTwiceStillDecode) {
  fault({{"service", "graphql"}, {"operation", "getReportFileUrlsSecure"}, {"doubleEncode", true}});
  auto urls = run(service_->presignedUrls(kChipGenome, {nutritionKey("microarray", kChipGenome)}));
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_TRUE(urls[0]);
}

TEST_F(ReportFilesDevCloudTest, CustomerSourceTakesTheFirstVariantThatExists) {
  // Variants are listed by preference. This genome has no imputed file, so the source falls
  // through to microarray.
  CustomerLegacyReportSource chip(*service_, kChipGenome, "nutrition", {"imputed", "microarray"});
  std::optional<LegacyReport> report = run(chip.load());
  ASSERT_TRUE(report);
  EXPECT_EQ(report->variant(), "microarray");
  EXPECT_EQ(report->custID(), kChipGenome);
  // Only the chip file exists: one address request with both keys in order, one download.
  ASSERT_EQ(transport_->queries.size(), 1u);
  EXPECT_EQ(transport_->queries[0]["keys"], json::Json({nutritionKey("imputed", kChipGenome),
                                                        nutritionKey("microarray", kChipGenome)}));
  EXPECT_EQ(transport_->queries[0]["checkExists"], true);
  ASSERT_EQ(transport_->gets.size(), 1u);
  EXPECT_NE(transport_->gets[0].find("nutrition_microarray_"), std::string::npos);

  CustomerLegacyReportSource imputed(*service_, kImputedGenome, "nutrition",
                                     {"imputed", "microarray"});
  EXPECT_EQ(run(imputed.load())->variant(), "imputed");

  // Drops the addresses left by the loads above, so the emptiness check covers only the next load.
  transport_->gets.clear();
  CustomerLegacyReportSource none(*service_, kChipGenome, "nutrition", {"v2"});
  EXPECT_FALSE(run(none.load()));
  EXPECT_TRUE(transport_->gets.empty()) << "nothing to download";

  // A refused download is not treated as a missing report: load throws instead of returning an
  // empty result or trying another variant.
  fault({{"service", "s3"}, {"operation", "GetObject"}, {"status", 403}, {"times", 1}});
  try {
    run(chip.load());
    ADD_FAILURE() << "a refused download loaded";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Could not download report: HTTP 403");
  }
}

}  // namespace
}  // namespace ov
