// The report-request life cycle of the trait report screens against the dev cloud: real GraphQL
// operations, the job simulator's statuses and result files, and "active_reports" in a real
// preferences file.
#include <gtest/gtest.h>

#include "app/models/amplify_config.h"
#include "app/services/report_file_transport.h"
#include "app/services/s3_data_service.h"
#include "app/trait_reports/report_request_controller.h"
#include "app/trait_reports/report_request_documents.h"
#include "app/trait_reports/trait_report_data.h"
#include "cloud/api/cloud_client.h"
#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using json::Json;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// One opened screen's life cycle: its controller, its data and what it told the user.
struct Screen {
  Screen(ReportRequestPolicy policy, TraitPanel panel, TraitReportBackend& backend,
         ActiveReports& reports)
      : data(std::move(panel), backend),
        controller(std::move(policy), kGenome, backend, reports, &data) {
    controller.signal_message().connect(
        [this](const ReportMessage& m) { messages.push_back(m.text); });
    data.signal_message().connect([this](const ReportMessage& m) { messages.push_back(m.text); });
  }
  TraitReportData data;
  ReportRequestController controller;
  std::vector<std::string> messages;
};

// The dev cloud's backend, whose report-request answers wait for the test while `holdAnswers` is
// set: a screen can be closed while its request is surely under way.
class HeldAnswersBackend : public TraitReportBackend {
 public:
  explicit HeldAnswersBackend(TraitReportBackend& through) : through_(through) {}
  bool holdAnswers = false;
  std::size_t held() const { return held_.size(); }
  void release() {
    for (async::Completer<bool>& answer : held_)
      answer.complete(true);
    held_.clear();
  }

  async::Task<Answer> getReportRequest(std::string reportCustID) override {
    auto asking = through_.getReportRequest(std::move(reportCustID));
    Answer answer = co_await asking;
    if (holdAnswers) {
      async::Completer<bool> go;
      held_.push_back(go);
      auto letGo = go.wait();
      co_await letGo;
    }
    co_return answer;
  }
  async::Task<Answer> createReportRequest(std::string reportType, std::string custID) override {
    return through_.createReportRequest(std::move(reportType), std::move(custID));
  }
  async::Task<http::Response> getResponse(std::string key) override {
    return through_.getResponse(std::move(key));
  }
  async::Task<std::vector<json::Json>> fetchJsonRows(std::string key) override {
    return through_.fetchJsonRows(std::move(key));
  }

 private:
  TraitReportBackend& through_;
  std::vector<async::Completer<bool>> held_;
};

class ReportRequestDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_ = std::make_unique<cloud::CloudClient>(
        cloud::CloudClient::Dependencies{.settings = settings_, .store = keyring_});
    cloud_->configure(amplifyConfig);
    transport_ = std::make_unique<ReportFileTransport>(*cloud_, "orvanta-reports-dev");
    files_ = std::make_unique<S3DataService>(*transport_);
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
    cloudBackend_ = std::make_unique<CloudTraitReportBackend>(*cloud_, *files_);
    backend_ = std::make_unique<HeldAnswersBackend>(*cloudBackend_);
    forget("histamineV2");
    forget("skincareV2");
  }
  void TearDown() override {
    run(http_.send(http::Request::del(testing::DevCloud::control("/faults"))));
    forget("histamineV2");
    forget("skincareV2");
    if (cloud_->auth().isSignedIn())
      run(cloud_->auth().signOut());
  }

  static std::string key(const std::string& type) { return type + "_" + kGenome; }

  void forget(const std::string& type) {
    run(http_.send(http::Request::del(
        testing::DevCloud::control("/report-requests?report_custID=" + key(type)))));
  }
  void control(const std::string& path, const Json& body) {
    http::Request request = http::Request::post(testing::DevCloud::control(path));
    request.setJson(body);
    const http::Response response = run(http_.send(std::move(request)));
    ASSERT_TRUE(response.ok()) << response.body;
  }
  void advance(const std::string& type, const std::string& status, const Json& fields = nullptr) {
    Json body = {{"report_custID", key(type)}, {"status", status}};
    if (!fields.is_null())
      body["fields"] = fields;
    control("/report-requests/advance", body);
  }
  // A request made as the screens make it.
  void make(const std::string& type) {
    ASSERT_FALSE(run(backend_->createReportRequest(type, kGenome)).hasErrors());
  }
  std::optional<Json> request(const std::string& type) {
    return readReportRequest(run(backend_->getReportRequest(key(type))).data);
  }
  void saveEntry(const std::string& type) {
    run(reports_.save(Json{{"report_custID", key(type)}, {"reportType", type}}));
  }
  bool hasEntry(const std::string& type) { return run(reports_.find(key(type))).has_value(); }

  std::unique_ptr<Screen> histamine() {
    return std::make_unique<Screen>(ReportRequestPolicy::histamineV2(), TraitPanel::histamine(),
                                    *backend_, reports_);
  }
  std::unique_ptr<Screen> skincare() {
    return std::make_unique<Screen>(ReportRequestPolicy::skincareV2(), TraitPanel::skincare(),
                                    *backend_, reports_);
  }

  http::Client http_;
  const settings::InstallationSettings settings_ =
      testing::DevCloud::installation({{"reportsBucket", "orvanta-reports-dev"}});
  secure_store::SecureStore keyring_;
  std::unique_ptr<cloud::CloudClient> cloud_;
  std::unique_ptr<ReportFileTransport> transport_;
  std::unique_ptr<S3DataService> files_;
  std::unique_ptr<CloudTraitReportBackend> cloudBackend_;
  std::unique_ptr<HeldAnswersBackend> backend_;
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
};

TEST_F(ReportRequestDevCloudTest, PendingThenCompletedThenNothingOnTheNextVisit) {
  make("histamineV2");
  saveEntry("histamineV2");
  auto first = histamine();
  run(first->controller.initPreferences());
  EXPECT_EQ(first->controller.state().reportStatus, "pending");
  EXPECT_TRUE(first->controller.inProgressHere());
  EXPECT_FALSE(first->controller.mayCreate());
  EXPECT_EQ(first->messages, std::vector<std::string>{
                                 "Histamine report is pending. Please wait 12–48 hours for Deep "
                                 "Archive retrieval."});
  EXPECT_TRUE(first->controller.state().hasV1Report);  // the seeded "histamine_" request
  EXPECT_TRUE(hasEntry("histamineV2"));

  // A refresh of a pending report tells it twice.
  first->messages.clear();
  run(first->controller.refreshReport());
  EXPECT_EQ(first->messages.size(), 2u);
  EXPECT_EQ(first->messages[0], first->messages[1]);

  advance("histamineV2", "completed");
  auto second = histamine();
  run(second->controller.initPreferences());
  EXPECT_EQ(second->controller.state().reportStatus, "completed");
  EXPECT_FALSE(second->controller.state().busy);
  EXPECT_EQ(second->messages,
            std::vector<std::string>{"Histamine report is completed and ready to view."});
  const TraitReportResults& results = second->data.results();
  EXPECT_FALSE(results.geneRows.empty());
  for (const Json& row : results.geneRows)
    EXPECT_NE(row["Overall Gene Activity"], Json(1.0));  // typical genes are dropped
  EXPECT_FALSE(results.geneExplanations.empty());
  EXPECT_FALSE(results.summarySections.empty());
  EXPECT_FALSE(results.categoryBreakdown.empty());
  EXPECT_FALSE(results.geneCategories.empty());
  EXPECT_FALSE(hasEntry("histamineV2"));

  auto third = histamine();
  run(third->controller.initPreferences());
  EXPECT_FALSE(third->controller.state().activeReportCustID);
  EXPECT_EQ(third->controller.state().reportStatus, "completed");
}

TEST_F(ReportRequestDevCloudTest, NoRequestRemovesTheEntryAndOffersCreation) {
  saveEntry("skincareV2");
  run(reports_.save(Json{{"report_custID", "hormone_x"}, {"timestamp", 1}}));
  auto screen = skincare();
  run(screen->controller.initPreferences());
  EXPECT_FALSE(hasEntry("skincareV2"));
  EXPECT_TRUE(run(reports_.find("hormone_x")).has_value());
  EXPECT_TRUE(screen->controller.mayCreate());
  EXPECT_TRUE(screen->messages.empty());
}

TEST_F(ReportRequestDevCloudTest, CompletedWithoutTableKeysSaysSoAndRemovesTheEntry) {
  make("skincareV2");
  advance("skincareV2", "completed", Json::object());
  saveEntry("skincareV2");
  auto screen = skincare();
  run(screen->controller.initPreferences());
  EXPECT_EQ(screen->messages,
            std::vector<std::string>{"Skincare report completed but no report URL available"});
  EXPECT_FALSE(hasEntry("skincareV2"));
}

TEST_F(ReportRequestDevCloudTest, FailedIsReplacedWithoutAskingCompletedAsks) {
  make("skincareV2");
  advance("skincareV2", "failed");
  auto screen = skincare();
  int asked = 0;
  screen->controller.setOverwriteQuestion([&](std::string) -> async::Task<std::optional<bool>> {
    ++asked;
    co_return std::nullopt;  // the dialog closed without a button
  });
  run(screen->controller.initPreferences());
  EXPECT_EQ(screen->messages.back(), "Skincare report generation failed");
  run(screen->controller.initiateReportGeneration());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(request("skincareV2")->at("status"), "pending");
  EXPECT_TRUE(hasEntry("skincareV2"));

  advance("skincareV2", "completed");
  const Json before = *request("skincareV2");
  run(screen->controller.initiateReportGeneration());
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(screen->controller.state().reportStatus, "Completed (not overwritten)");
  EXPECT_EQ(*request("skincareV2"), before);  // Cancel made nothing new
  EXPECT_FALSE(screen->data.results().geneRows.empty());
}

TEST_F(ReportRequestDevCloudTest, CreateWhileProcessingSendsNoMutation) {
  make("histamineV2");
  advance("histamineV2", "processing");
  const Json before = *request("histamineV2");
  auto screen = histamine();
  run(screen->controller.initPreferences());
  screen->messages.clear();
  run(screen->controller.initiateReportGeneration());
  EXPECT_EQ(screen->messages, std::vector<std::string>{
                                  "Histamine report is already in progress (status: processing)"});
  EXPECT_EQ(*request("histamineV2"), before);
  EXPECT_TRUE(hasEntry("histamineV2"));
  EXPECT_TRUE(screen->controller.inProgressHere());
}

TEST_F(ReportRequestDevCloudTest, PendingSummaryLeavesTheEntryAndIsUnknownOnRefresh) {
  make("histamineV2");
  advance("histamineV2", "pending_summary");
  saveEntry("histamineV2");
  auto screen = histamine();
  run(screen->controller.initPreferences());
  EXPECT_TRUE(screen->messages.empty());
  EXPECT_TRUE(hasEntry("histamineV2"));
  run(screen->controller.refreshReport());
  EXPECT_EQ(screen->messages, std::vector<std::string>{"Unknown Histamine report status."});
}

TEST_F(ReportRequestDevCloudTest, AScreenClosedMidRequestChangesNothing) {
  make("histamineV2");
  advance("histamineV2", "completed");
  saveEntry("histamineV2");
  backend_->holdAnswers = true;
  auto screen = histamine();
  std::vector<std::string>* messages = &screen->messages;
  screen->controller.start();
  // The completed answer has come and waits: the screen closes before it reads it.
  async::runLoopUntil([&] { return backend_->held() == 1; });
  const std::size_t told = messages->size();
  screen.reset();
  backend_->release();
  async::runLoopFor(std::chrono::milliseconds(200));
  EXPECT_EQ(told, 0u);
  EXPECT_TRUE(hasEntry("histamineV2"));
}

}  // namespace
}  // namespace ov
