// The report-request life cycle against a scripted back end: what the user is told, what the
// screen shows, what goes into "active_reports", and what is never done twice.
#include "app/trait_reports/report_request_controller.h"

#include <gtest/gtest.h>

#include "app/trait_reports/trait_report_data.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/trait_reports/fake_trait_backend.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using json::Json;
constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

class ControllerTest : public ::testing::Test {
 protected:
  void make(ReportRequestPolicy policy, TraitPanel panel) {
    data_ = std::make_unique<TraitReportData>(std::move(panel), backend_);
    controller_ = std::make_unique<ReportRequestController>(std::move(policy), kGenome, backend_,
                                                            reports_, data_.get());
    controller_->signal_message().connect([this](const ReportMessage& m) {
      messages_.push_back(m.text);
      last_ = m;
    });
    data_->signal_message().connect(
        [this](const ReportMessage& m) { messages_.push_back(m.text); });
  }
  void histamine() { make(ReportRequestPolicy::histamineV2(), TraitPanel::histamine()); }
  void skincare() { make(ReportRequestPolicy::skincareV2(), TraitPanel::skincare()); }

  // A completed request whose files are all there.
  void completed(const std::string& type, bool withCategory = true) {
    const std::string key = type + "_" + kGenome;
    const std::string folder = "reports/" + type + "/" + key + "/";
    backend_.requests[key] = {
        {"status", "completed"},
        {"recommendationsTableS3Key", folder + "recommendations_table_x.json"},
        {"explanationS3Key", folder + "explanations.txt"},
        {"holisticSummaryS3Key", folder + "summary.md"},
        {"categoryBreakdownS3Key", folder + "breakdown.json"}};
    backend_.files[folder + "recommendations_table_x.json"] =
        R"([{"Gene":"aoc1","category":"","Overall Gene Activity":0.6},
            {"Gene":"HNMT","Overall Gene Activity":1.0}])";
    backend_.files[folder + type + "_x.json"] =
        withCategory
            ? R"([{"Gene":"AOC1","Category":"DAO Deficiency"},{"Gene":"AOC1","Category":"Gut"}])"
            : R"([{"Gene":"AOC1"}])";
    backend_.files[folder + "explanations.txt"] = R"({"AOC1":"explained"})";
    backend_.files[folder + "summary.md"] = "## Genetic Histamine Profile Summary\nx\n## Gut\ny";
    backend_.files[folder + "breakdown.json"] = R"({" Mast Cell Activation ":" text ","n":1})";
  }

  Json stored() {
    auto value = prefs_.store().get("active_reports");
    return value ? Json::parse(value->get<std::string>()) : Json();
  }
  const ReportRequestState& state() { return controller_->state(); }

  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeTraitBackend backend_;
  std::unique_ptr<TraitReportData> data_;
  std::unique_ptr<ReportRequestController> controller_;
  std::vector<std::string> messages_;
  ReportMessage last_;
};

TEST_F(ControllerTest, CompletedHistamineReportLoadsEveryResultAndFillsCategories) {
  histamine();
  completed("histamineV2");
  run(controller_->initPreferences());
  EXPECT_EQ(state().reportStatus, "completed");
  EXPECT_TRUE(controller_->showsReport());
  EXPECT_FALSE(state().busy);
  EXPECT_FALSE(state().openingFetch);
  EXPECT_TRUE(state().hasV1Report == false);
  const auto& results = data_->results();
  ASSERT_EQ(results.geneRows.size(), 1u);  // the typical HNMT is dropped
  EXPECT_EQ(results.geneRows[0]["Category"], "DAO Deficiency");
  EXPECT_EQ(results.geneRows[0]["category"], "");
  EXPECT_EQ(results.geneCategories.at("AOC1"), (std::vector<std::string>{"DAO Deficiency", "Gut"}));
  EXPECT_EQ(results.tableColumns.front(), "Category");
  EXPECT_EQ(results.geneExplanations.at("AOC1"), "explained");
  ASSERT_EQ(results.summarySections.size(), 1u);
  EXPECT_EQ(results.summarySections[0].title, "Gut");
  ASSERT_EQ(results.categoryBreakdown.size(), 1u);
  EXPECT_EQ(results.categoryBreakdown[0],
            (std::pair<std::string, std::string>{"mast cell activation", "text"}));
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Histamine report is completed and ready to view."});
  EXPECT_TRUE(backend_.creates.empty());
}

TEST_F(ControllerTest, ABreakdownWithoutTextMembersIsEmptyNotTheBuiltInOne) {
  histamine();
  completed("histamineV2");
  backend_.files["reports/histamineV2/histamineV2_" + std::string(kGenome) + "/breakdown.json"] =
      R"({"n": 1})";
  run(controller_->initPreferences());
  EXPECT_TRUE(data_->results().categoryBreakdown.empty());
  backend_.statuses["reports/histamineV2/histamineV2_" + std::string(kGenome) + "/breakdown.json"] =
      500;
  run(data_->fetchCategoryBreakdown());
  EXPECT_EQ(data_->results().categoryBreakdown.size(), 10u);  // the built-in one
}

TEST_F(ControllerTest, AnUnreadableBaseTableIsAnErrorWithTryAgainAndStartsNoJob) {
  histamine();
  completed("histamineV2");
  backend_
      .statuses["reports/histamineV2/histamineV2_" + std::string(kGenome) + "/histamineV2_x.json"] =
      503;
  run(controller_->initPreferences());
  EXPECT_TRUE(backend_.creates.empty());
  EXPECT_FALSE(controller_->showsReport());
  EXPECT_FALSE(state().busy);
  EXPECT_EQ(last_.text, "Could not read the existing Histamine report. Please try again.");
  EXPECT_EQ(last_.actionLabel, "Try again");
  // Pressing "Create" meets the same check and still makes no new job.
  run(controller_->initiateReportGeneration());
  EXPECT_TRUE(backend_.creates.empty());
}

TEST_F(ControllerTest, ATableReadWithoutCategoriesIsRegenerated) {
  histamine();
  completed("histamineV2", /*withCategory=*/false);
  run(controller_->initPreferences());
  ASSERT_EQ(backend_.creates.size(), 1u);
  EXPECT_EQ(backend_.creates[0], (std::pair<std::string, std::string>{"histamineV2", kGenome}));
  EXPECT_EQ(messages_[0], "Existing report is missing Category data. Regenerating...");
  EXPECT_EQ(state().reportStatus, "pending");
  EXPECT_TRUE(controller_->inProgressHere());
  EXPECT_EQ(stored(), Json::parse(R"([{"report_custID":"histamineV2_)" + std::string(kGenome) +
                                  R"(","reportType":"histamineV2"}])"));
}

TEST_F(ControllerTest, CreateOnACompletedHistamineReportLoadsItWhole) {
  histamine();
  run(controller_->initPreferences());
  completed("histamineV2");
  run(controller_->initiateReportGeneration());
  EXPECT_TRUE(backend_.creates.empty());
  EXPECT_EQ(state().reportStatus, "completed");
  EXPECT_FALSE(data_->results().geneExplanations.empty());
  EXPECT_FALSE(data_->results().summarySections.empty());
  EXPECT_FALSE(data_->results().categoryBreakdown.empty());
}

TEST_F(ControllerTest, SkincareKeptReportIsShownLoaded) {
  skincare();
  run(controller_->initPreferences());
  completed("skincareV2");
  std::string asked;
  controller_->setOverwriteQuestion([&](std::string text) -> async::Task<std::optional<bool>> {
    asked = text;
    co_return std::nullopt;  // dismissed
  });
  run(controller_->initiateReportGeneration());
  EXPECT_EQ(asked,
            "A completed Skincare report already exists. Do you want to generate a new one?");
  EXPECT_TRUE(backend_.creates.empty());
  EXPECT_EQ(state().reportStatus, "Completed (not overwritten)");
  EXPECT_TRUE(controller_->showsReport());
  EXPECT_EQ(data_->results().geneRows.size(), 1u);
  EXPECT_FALSE(data_->results().summarySections.empty());
}

TEST_F(ControllerTest, SkincareKeysOfAnotherKindFailTheFetch) {
  skincare();
  backend_.requests[std::string("skincareV2_") + kGenome] = {{"status", "completed"},
                                                             {"baseTableS3Key", 5}};
  run(controller_->initPreferences());
  EXPECT_EQ(messages_, std::vector<std::string>{"Error fetching Skincare report status"});
  EXPECT_FALSE(state().busy);
}

TEST_F(ControllerTest, AFailureToRememberACreatedRequestIsNoFailedCreation) {
  histamine();
  run(controller_->initPreferences());
  prefs_.store().set("active_reports", Json("not a list"));
  run(controller_->initiateReportGeneration());
  ASSERT_EQ(backend_.creates.size(), 1u);
  EXPECT_EQ(messages_[0],
            "Histamine report generation initiated. This may take 12–48 hours due to Deep Archive "
            "retrieval.");
  EXPECT_EQ(messages_[1],
            "This device could not remember the Histamine report request. Use \"Refresh Report\" "
            "to see its status.");
  EXPECT_TRUE(controller_->inProgressHere());
  EXPECT_EQ(prefs_.store().get("active_reports"), Json("not a list"));
}

TEST_F(ControllerTest, CreationErrorsAndMissingData) {
  histamine();
  run(controller_->initPreferences());
  backend_.createAnswer = {.data = std::nullopt,
                           .errors = Json::array({{{"message", "Quota"}}, {{"message", "Busy"}}})};
  run(controller_->initiateReportGeneration());
  EXPECT_EQ(messages_.back(), "Failed to initiate Histamine report generation: Quota; Busy");
  EXPECT_FALSE(state().busy);
  backend_.createAnswer = {};
  run(controller_->initiateReportGeneration());
  EXPECT_EQ(messages_.back(), "Histamine report creation failed: No data returned");
  EXPECT_FALSE(stored().is_array());
  backend_.getErrors = Json::array({{{"message", "down"}}});
  run(controller_->initiateReportGeneration());
  EXPECT_EQ(messages_.back(), "Error checking existing report request");
  run(controller_->refreshReport());
  EXPECT_EQ(messages_[messages_.size() - 2], "Error fetching Histamine report status");
}

TEST_F(ControllerTest, CreateWaitsForTheOpeningFetch) {
  histamine();
  backend_.holding = true;
  controller_->start();
  async::runLoopUntil([&] { return !state().checkingActive; });
  EXPECT_TRUE(state().openingFetch);
  EXPECT_FALSE(controller_->mayCreate());
  backend_.release();
  async::runLoopUntil([&] { return !state().openingFetch; });
  EXPECT_TRUE(controller_->mayCreate());
}

TEST_F(ControllerTest, AClosedScreenChangesNothing) {
  histamine();
  completed("histamineV2");
  prefs_.store().set("active_reports",
                     Json(Json::array({{{"report_custID", std::string("histamineV2_") + kGenome},
                                        {"reportType", "histamineV2"}}})
                              .dump()));
  backend_.holding = true;
  controller_->start();
  async::runLoopUntil([&] { return backend_.gets.size() == 1; });
  controller_.reset();
  // The look-up answers after the screen closed (or ended with it).
  backend_.release();
  async::runLoopUntil([&] { return backend_.lookupsEnded == 1; });
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(backend_.downloads.empty());
  EXPECT_EQ(stored().size(), 1u);
}

}  // namespace
}  // namespace ov
