// The upload service against the dev cloud: the real `wgsUpload` operation, the object store's
// multipart protocol and its faults, a real file in a temporary folder and a real preferences
// file. A thin recorder between the service and the cloud notes the parts it asked to sign and
// can rewrite an answer where a test needs the server to say something it never says by itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "app/models/amplify_config.h"
#include "app/upload/wgs_upload_exception.h"
#include "app/upload/wgs_upload_service.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/bam_bytes.h"
#include "tests/support/captured_diagnostics.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

namespace ov::upload {
namespace {

using namespace std::chrono_literals;
using json::Json;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

// The dev cloud's smallest part in this run (tests/devcloud sets it).
constexpr std::int64_t kPart = 64 * 1024;

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// Passes every call to the cloud, noting the parts asked to sign; `rewrite` may change an answer.
class RecordingBackend : public WgsUploadBackend {
 public:
  explicit RecordingBackend(cloud::CloudClient& cloud) : cloud_(cloud) {}
  async::Task<cloud::GraphQLResponse> wgsUpload(Json variables) override {
    std::string action = variables.value("action", "");
    if (action == "signParts")
      for (const Json& n : variables["partNumbers"])
        signed_.insert(n.get<std::int64_t>());
    actions.push_back(action);
    auto asking = cloud_.wgsUpload(variables);
    cloud::GraphQLResponse response = co_await asking;
    if (rewrite)
      rewrite(action, response);
    co_return response;
  }
  async::Task<cloud::GraphQLResponse> uploadsByOwner() override {
    auto asking = cloud_.uploadsByOwner();
    co_return co_await asking;
  }
  std::set<std::int64_t> signedParts() const { return signed_; }
  void forget() {
    signed_.clear();
    actions.clear();
  }
  std::function<void(const std::string&, cloud::GraphQLResponse&)> rewrite;
  std::vector<std::string> actions;

 private:
  CloudWgsUploadBackend cloud_;
  std::set<std::int64_t> signed_;
};

class WgsUploadServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<settings::InstallationSettings>(
        testing::DevCloud::installation({{"reportsBucket", "orvanta-reports-dev"}}));
    cloud_ = std::make_unique<cloud::CloudClient>(cloud::CloudClient::Dependencies{
        .settings = *settings_, .store = keyring_, .clock = &clock_});
    cloud_->configure(amplifyConfig);
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
    backend_ = std::make_unique<RecordingBackend>(*cloud_);
    preferences_ = std::make_unique<prefs::Preferences>(dir_ / "preferences.json");
    service_ = makeService();
  }
  void TearDown() override {
    control("DELETE", "/faults");
    service_.reset();
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
  }

  std::unique_ptr<WgsUploadService> makeService() {
    // The watchdog keeps its own times: a part the dev cloud holds stays in flight until the test
    // ends the hold.
    WgsUploadTiming timing;
    timing.backoffUnit = 10ms;
    timing.backoffPoll = 5ms;
    timing.saveInterval = 50ms;
    return std::make_unique<WgsUploadService>(*backend_, *preferences_, clock_, timing);
  }

  std::string writeFile(const std::string& name, std::size_t size) {
    content_ = testing::bamBytes(size);
    return dir_.write(name, content_).string();
  }

  void control(const char* method, const std::string& path, const Json& body = nullptr) {
    http::Request request{method[0] == 'P' ? http::Method::Post : http::Method::Delete,
                          testing::DevCloud::control(path)};
    if (!body.is_null())
      request.setJson(body);
    http::Response response = run(http_.send(std::move(request)));
    ASSERT_EQ(response.status, 200) << path << " " << response.body;
  }
  void fault(Json rule) {
    rule["service"] = "s3";
    rule["operation"] = "UploadPart";
    control("POST", "/faults", rule);
  }
  // The next `parts` part uploads get no answer: they stay in flight until the test pauses or
  // cancels the run, or ends the hold (the dev cloud then drops their connections).
  void holdParts(int parts) { fault({{"stall", true}, {"times", parts}}); }
  void endHolds() { control("DELETE", "/faults"); }

  void waitFor(const std::function<bool()>& done, const char* file = __builtin_FILE(),
               int line = __builtin_LINE()) {
    async::runLoopUntil(done, file, line);
  }
  void waitForPhase(WgsUploadPhase phase, const char* file = __builtin_FILE(),
                    int line = __builtin_LINE()) {
    waitFor([&] { return service_->phase() == phase; }, file, line);
  }

  // Every stored ETag is the MD5 of its part of the file.
  void expectEtagsMatchFile() {
    const WgsUploadJob* job = service_->job();
    ASSERT_NE(job, nullptr);
    ASSERT_EQ(static_cast<std::int64_t>(job->etags.size()), job->totalParts);
    for (const auto& [n, etag] : job->etags) {
      std::string part = content_.substr(static_cast<std::size_t>(job->partOffset(n)),
                                         static_cast<std::size_t>(job->partLength(n)));
      EXPECT_EQ(etag, "\"" + crypto::hexEncode(crypto::md5(crypto::asBytes(part))) + "\"")
          << "part " << n;
    }
  }

  testing::TempDir dir_;
  async::SystemClock clock_;
  http::Client http_;
  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<RecordingBackend> backend_;
  std::unique_ptr<prefs::Preferences> preferences_;
  std::string content_;
  std::unique_ptr<WgsUploadService> service_;
};

TEST_F(WgsUploadServiceTest, UploadsEveryPartAndRefusesASecondUpload) {
  std::string path = writeFile("sample.bam", 5 * kPart + 123);
  std::optional<double> speedAtStart;
  bool etaAtStart = true;
  service_->addListener([&] {
    if (!speedAtStart && service_->phase() == WgsUploadPhase::uploading) {
      speedAtStart = service_->bytesPerSecond();
      etaAtStart = service_->eta().has_value();
    }
  });
  run(service_->startNew(path));
  waitFor([&] { return speedAtStart.has_value(); });
  EXPECT_EQ(*speedAtStart, 0);
  EXPECT_FALSE(etaAtStart);
  // Busy: dismiss does nothing and a second start is refused.
  service_->dismiss();
  EXPECT_NE(service_->job(), nullptr);
  try {
    run(service_->startNew(path));
    ADD_FAILURE();
  } catch (const WgsUploadException& e) {
    EXPECT_STREQ(e.what(), "Another upload is already in progress.");
  }
  waitForPhase(WgsUploadPhase::done);
  EXPECT_EQ(service_->job()->totalParts, 6);
  expectEtagsMatchFile();
  EXPECT_EQ(service_->progress(), 1.0);
  EXPECT_FALSE(preferences_->contains(WgsUploadService::kPreferenceKey));
  std::vector<Json> mine = run(service_->fetchMyUploads());
  ASSERT_FALSE(mine.empty());
  EXPECT_EQ(mine.front().value("custID", ""), service_->job()->custID);
  EXPECT_EQ(mine.front().value("status", ""), "uploaded");
  // Still refused while the finished job is shown; dismissed, the service is free.
  EXPECT_THROW(run(service_->startNew(path)), WgsUploadException);
  service_->dismiss();
  EXPECT_EQ(service_->job(), nullptr);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::idle);
}

TEST_F(WgsUploadServiceTest, ARestartResumesWithOnlyTheMissingParts) {
  std::string path = writeFile("restart.bam", 8 * kPart);
  int listener = service_->addListener([&] {
    if (service_->job() && service_->job()->etags.size() >= 2 &&
        service_->phase() == WgsUploadPhase::uploading)
      service_->pause();
  });
  run(service_->startNew(path));
  waitForPhase(WgsUploadPhase::paused);
  service_->removeListener(listener);
  std::map<std::int64_t, std::string> stored = service_->job()->etags;
  ASSERT_GE(stored.size(), 2u);
  // The program ends; a new one reads the kept job.
  service_ = makeService();
  backend_->forget();
  service_->loadSavedJob();
  EXPECT_EQ(service_->phase(), WgsUploadPhase::paused);
  ASSERT_NE(service_->job(), nullptr);
  EXPECT_DOUBLE_EQ(service_->progress(),
                   static_cast<double>(stored.size() * kPart) / static_cast<double>(8 * kPart));
  // The server lists part 1 with another size and part 2 without an ETag: both go again.
  backend_->rewrite = [](const std::string& action, cloud::GraphQLResponse& response) {
    if (action != "listParts")
      return;
    Json& answer = response.data["wgsUpload"];
    Json parts = json::decodeJsonText(answer["parts"]);
    for (Json& p : parts) {
      if (p["n"] == 1)
        p["size"] = 1;
      if (p["n"] == 2)
        p["etag"] = "\"\"";
    }
    answer["parts"] = parts;
  };
  run(service_->resume());
  waitForPhase(WgsUploadPhase::done);
  expectEtagsMatchFile();
  std::set<std::int64_t> sent = backend_->signedParts();
  EXPECT_TRUE(sent.contains(1));
  EXPECT_TRUE(sent.contains(2));
  for (const auto& [n, etag] : stored) {
    if (n > 2) {
      EXPECT_FALSE(sent.contains(n)) << "part " << n << " was sent twice";
    }
  }
}

TEST_F(WgsUploadServiceTest, ServerStatusesOfAKeptJob) {
  std::string path = writeFile("status.bam", 3 * kPart);
  holdParts(3);
  run(service_->startNew(path));
  service_->pause();
  std::string custID = service_->job()->custID;
  // "uploaded" on the server: finished without sending anything.
  control("POST", "/wgs-uploads/status", {{"custID", custID}, {"status", "uploaded"}});
  endHolds();
  backend_->forget();
  run(service_->resume());
  waitForPhase(WgsUploadPhase::done);
  EXPECT_TRUE(backend_->signedParts().empty());
  service_->dismiss();

  // A status this version does not know keeps the job; "expired" forgets it.
  holdParts(2);
  run(service_->startNew(writeFile("status2.bam", 2 * kPart)));
  service_->pause();
  endHolds();
  custID = service_->job()->custID;
  backend_->rewrite = [](const std::string& action, cloud::GraphQLResponse& response) {
    if (action == "listParts")
      response.data["wgsUpload"]["status"] = "quarantined";
  };
  run(service_->resume());
  waitForPhase(WgsUploadPhase::error);
  EXPECT_NE(service_->job(), nullptr);
  EXPECT_TRUE(preferences_->contains(WgsUploadService::kPreferenceKey));
  backend_->rewrite = nullptr;
  control("POST", "/wgs-uploads/status", {{"custID", custID}, {"status", "expired"}});
  run(service_->resume());
  waitFor([&] { return service_->job() == nullptr; });
  EXPECT_EQ(service_->phase(), WgsUploadPhase::error);
  EXPECT_EQ(service_->message(),
            "This upload expired after 7 days without finishing. Please start it again.");
}

TEST_F(WgsUploadServiceTest, PauseDropsBytesInFlightAndResumeSendsThoseParts) {
  std::string path = writeFile("pause.bam", 6 * kPart);
  holdParts(4);
  run(service_->startNew(path));
  waitFor([&] { return service_->uploadedBytes() >= 4 * kPart; });
  EXPECT_TRUE(service_->job()->etags.empty());
  service_->pause();
  EXPECT_EQ(service_->phase(), WgsUploadPhase::paused);
  EXPECT_EQ(service_->uploadedBytes(), 0);
  backend_->forget();
  // Pause, then resume at once: the new run starts after the old one has ended.
  run(service_->resume());
  waitForPhase(WgsUploadPhase::done);
  expectEtagsMatchFile();
  for (std::int64_t n = 1; n <= 4; ++n)
    EXPECT_TRUE(backend_->signedParts().contains(n));
}

TEST_F(WgsUploadServiceTest, AFileTruncatedMidRunFailsAndKeepsTheJob) {
  std::string path = writeFile("truncated.bam", 12 * kPart);
  holdParts(4);
  run(service_->startNew(path));
  // The first four parts are sent and held; the file loses its end before any other is read.
  waitFor([&] { return service_->uploadedBytes() >= 4 * kPart; });
  ASSERT_EQ(truncate(path.c_str(), 5 * kPart), 0);
  endHolds();
  waitForPhase(WgsUploadPhase::error);
  EXPECT_EQ(service_->message(), "File ended early");
  EXPECT_NE(service_->job(), nullptr);
  EXPECT_TRUE(preferences_->contains(WgsUploadService::kPreferenceKey));
  run(service_->resume());
  EXPECT_EQ(service_->phase(), WgsUploadPhase::fileMismatch);
}

TEST_F(WgsUploadServiceTest, PartFaultsRetryOrEndTheRunWithTheServersWords) {
  testing::CapturedDiagnostics diagnostics;
  // 403 twice, a 500 with a long body, no ETag: retried until stored.
  fault({{"status", 403}, {"times", 2}});
  fault({{"status", 500}, {"body", std::string(1000, 'x')}, {"times", 1}});
  fault({{"etag", "none"}, {"times", 1}});
  run(service_->startNew(writeFile("faults.bam", 2 * kPart)));
  waitForPhase(WgsUploadPhase::done);
  bool cut = false;
  for (const std::string& line : diagnostics.lines()) {
    if (line.find("S3 returned 500") != std::string::npos)
      cut = line.find(std::string(200, 'x')) != std::string::npos &&
            line.find(std::string(201, 'x')) == std::string::npos;
    EXPECT_EQ(line.find("X-Amz-Signature"), std::string::npos) << line;
  }
  EXPECT_TRUE(cut);
  service_->dismiss();

  // A 32-digit ETag that is not the part's MD5: sent again three times, then stopped.
  fault({{"etag", "\"0123456789abcdef0123456789abcdef\""}, {"times", 100}});
  run(service_->startNew(writeFile("checksum.bam", 1 * kPart)));
  waitForPhase(WgsUploadPhase::error);
  EXPECT_EQ(service_->message(),
            "Part 1 kept arriving damaged at the server, so the upload stopped. Please try again "
            "later.");
  run(service_->cancel());
  control("DELETE", "/faults");

  // 413: the run ends with the server's answer instead of retrying for ever.
  fault({{"status", 413}, {"body", "EntityTooLarge"}, {"times", 100}});
  run(service_->startNew(writeFile("large.bam", 1 * kPart)));
  waitForPhase(WgsUploadPhase::error);
  EXPECT_EQ(service_->message(), "The storage server refused part 1 (HTTP 413): EntityTooLarge");
  run(service_->cancel());
}

TEST_F(WgsUploadServiceTest, CancelDropsTheServerCopyAndANewUploadStartsAtOnce) {
  std::string path = writeFile("cancel.bam", 4 * kPart);
  holdParts(4);
  run(service_->startNew(path));
  run(service_->cancel());
  EXPECT_EQ(service_->job(), nullptr);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::idle);
  EXPECT_EQ(service_->message(), std::nullopt);
  EXPECT_FALSE(preferences_->contains(WgsUploadService::kPreferenceKey));
  endHolds();
  run(service_->startNew(path));
  waitForPhase(WgsUploadPhase::done);
  expectEtagsMatchFile();
  service_->dismiss();

  // The server cannot be reached for the abort: the job is gone here and the text says so.
  run(service_->startNew(path));
  service_->pause();
  control("POST", "/faults",
          {{"service", "graphql"}, {"operation", "wgsUpload"}, {"status", 503}, {"times", 5}});
  run(service_->cancel());
  EXPECT_EQ(service_->job(), nullptr);
  EXPECT_EQ(service_->message(),
            "Upload cancelled. The parts sent so far could not be deleted now; the server removes "
            "them when the upload expires.");
}

TEST_F(WgsUploadServiceTest, APartPlanThatDoesNotFitTheFileIsRefused) {
  backend_->rewrite = [](const std::string& action, cloud::GraphQLResponse& response) {
    if (action == "start")
      response.data["wgsUpload"]["totalParts"] = 20000;
  };
  try {
    run(service_->startNew(writeFile("plan.bam", 3 * kPart)));
    ADD_FAILURE();
  } catch (const WgsUploadException& e) {
    EXPECT_STREQ(e.what(),
                 "The server proposed parts that do not fit this file. Please try again later.");
  }
  EXPECT_EQ(service_->job(), nullptr);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::error);
  EXPECT_FALSE(preferences_->contains(WgsUploadService::kPreferenceKey));
  // A refused file changes no phase.
  backend_->rewrite = nullptr;
  service_->dismiss();
  EXPECT_THROW(run(service_->startNew(dir_.write("notes.txt", "x").string())), WgsUploadException);
  EXPECT_EQ(service_->phase(), WgsUploadPhase::idle);
}

}  // namespace
}  // namespace ov::upload
