// The hormone report's request life cycle and result files against a scripted back end.
#include "app/hormone/hormone_report_data.h"

#include <gtest/gtest.h>

#include "app/trait_reports/report_request_controller.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/trait_reports/fake_trait_backend.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using json::Json;
constexpr const char* kGenome = "8c7d6e5f-4a3b-4c2d-8e1f-0a9b8c7d6e02";
// The same key names the request in the back end and the entry in the active reports, so both
// helpers below must use it.
const std::string kKey = std::string("hormone_") + kGenome;
const std::string kFolder = "reports/hormone/" + kKey + "/";

// Returns once the coroutine has finished, so the checks after a call see its final state.
template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

// Joins the real controller and report data to a scripted back end, a fake clock and scratch
// preferences. A test sets up entry(), completed() or a request by hand, runs one controller call
// and then checks state, messages and stored entries.
class HormoneLifeCycleTest : public ::testing::Test {
 protected:
  HormoneLifeCycleTest() {
    controller_.setClock(clock_);
    // Messages of the controller and of the data go into one list, so an empty list proves that
    // both stayed silent.
    controller_.signal_message().connect(
        [this](const ReportMessage& m) { messages_.push_back(m.text); });
    data_.signal_message().connect([this](const ReportMessage& m) { messages_.push_back(m.text); });
    // The text is taken by value because a coroutine may outlive a reference passed to it. The
    // reply is whatever answer_ holds when the question is asked.
    controller_.setOverwriteQuestion([this](std::string text) -> async::Task<std::optional<bool>> {
      questions_.push_back(text);
      co_return answer_;
    });
  }

  // The list is stored as JSON text, not as a JSON value. The second entry belongs to another
  // report and shows that a removal touches just the matching one.
  void entry() {
    prefs_.store().set("active_reports",
                       Json(Json::array({{{"report_custID", kKey}, {"timestamp", "t"}},
                                         {{"report_custID", "other"}, {"reportType", "x"}}})
                                .dump()));
  }
  // With nothing stored this is a null value, which has no elements, so hasEntry() is then false.
  Json stored() {
    auto value = prefs_.store().get("active_reports");
    return value ? Json::parse(value->get<std::string>()) : Json();
  }
  bool hasEntry() {
    for (const Json& e : stored()) {
      if (e["report_custID"] == kKey)
        return true;
    }
    return false;
  }
  // Scripts a finished request and all the files it needs. The recommendations key points to a
  // file that is not scripted, because the gene rows must be found through the base table key:
  // hormone_base_table.json leads to hormone_recommendations_table.json.
  void completed() {
    backend_.requests[kKey] = {{"status", "completed"},
                               {"baseTableS3Key", kFolder + "hormone_base_table.json"},
                               {"recommendationsTableS3Key", kFolder + "not_used.json"},
                               {"explanationS3Key", kFolder + "explanations.txt"},
                               {"holisticSummaryS3Key", kFolder + "summary.md"},
                               {"categoryBreakdownS3Key", kFolder + "breakdown.json"},
                               {"pathwayDataS3Key", kFolder + "pathway.json"}};
    backend_.files[kFolder + "hormone_recommendations_table.json"] =
        R"([{"Gene":"CYP19A1","Overall Gene Activity":"Increased"}])";
    backend_.files[kFolder + "hormone_base_table.json"] =
        R"([{"Gene":"CYP19A1","rsid":"rs10046"},{"Gene":"SRD5A2","rsid":"rs523349"}])";
    backend_.files[kFolder + "explanations.txt"] = "## CYP19A1\nMakes estrogen.\n";
    backend_.files[kFolder + "summary.md"] =
        "# Genetic Hormone Profile Summary\nx\n## Estrogen\nMore **estrogen**.";
    // The combinations are JSON text inside the JSON here, so they have to be parsed a second
    // time. The name differs from the one in the pathway file, which shows the source that was
    // used.
    backend_.files[kFolder + "breakdown.json"] =
        R"({"interactions":"[{\"name\":\"From breakdown\"}]","n":1})";
    backend_.files[kFolder + "pathway.json"] =
        R"({"interactions":[{"name":"Aromatase and reductase"}],"pathway_analysis":{"takeaway":"T"}})";
  }

  // The order of these members matters: several are built from references to earlier ones, and the
  // controller, which uses most of them, is built last and destroyed first.
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  async::FakeClock clock_;
  test::FakeTraitBackend backend_;
  HormoneReportData data_{backend_};
  ReportRequestController controller_{ReportRequestPolicy::hormone(), kGenome, backend_, reports_,
                                      &data_};
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  // No value stands for a question that was dismissed.
  std::optional<bool> answer_;
};

TEST_F(HormoneLifeCycleTest, NoEntryNoRequestOffersCreateAndSaysNothing) {
  run(controller_.initPreferences());
  EXPECT_TRUE(controller_.mayCreate());
  EXPECT_FALSE(controller_.inProgressHere());
  EXPECT_FALSE(controller_.showsReport());
  EXPECT_TRUE(messages_.empty());
  // The back end is asked exactly once, even when no entry is stored.
  EXPECT_EQ(backend_.gets, std::vector<std::string>{kKey});
}

TEST_F(HormoneLifeCycleTest, EntryAndPendingStaysInProgressQuietly) {
  entry();
  backend_.requests[kKey] = {{"status", "pending"}};
  run(controller_.initPreferences());
  EXPECT_TRUE(controller_.inProgressHere());
  EXPECT_EQ(controller_.state().reportStatus, "pending");
  EXPECT_FALSE(controller_.mayCreate());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(hasEntry());
  // The start says nothing about a pending request, but a refresh asked for by the user reports
  // it.
  run(controller_.refreshReport());
  EXPECT_EQ(messages_,
            std::vector<std::string>{
                "Hormone report is pending. Please wait 12-48 hours for Deep Archive retrieval."});
}

TEST_F(HormoneLifeCycleTest, EntryAndCompletedLoadsEverythingAndDropsTheEntry) {
  entry();
  completed();
  run(controller_.initPreferences());
  EXPECT_TRUE(controller_.showsReport());
  EXPECT_FALSE(hasEntry());
  EXPECT_EQ(stored().size(), 1u);  // the other screen's entry stays
  EXPECT_TRUE(messages_.empty());
  const HormoneReportResults& r = data_.results();
  ASSERT_EQ(r.geneRows.size(), 1u);
  EXPECT_EQ(r.snpRows.size(), 2u);
  // The file has two headings, but the one with the report's own title gives no section. The raw
  // text below still holds it.
  ASSERT_EQ(r.summarySections.size(), 1u);
  EXPECT_EQ(r.summarySections[0].title, "Estrogen");
  EXPECT_TRUE(r.holisticSummary->starts_with("# Genetic"));
  EXPECT_EQ(r.geneExplanations.at("CYP19A1"), "Makes estrogen.");
  ASSERT_EQ(r.interactions.size(), 1u);
  // Both files carry combinations, and those of the pathway file win.
  EXPECT_EQ(r.interactions[0]["name"], "Aromatase and reductase");
  EXPECT_EQ(r.pathwayAnalysis->at("takeaway"), "T");
  // Values of the breakdown are kept as text, so the number 1 becomes "1".
  EXPECT_EQ(r.categoryBreakdown.at("n"), "1");
  EXPECT_FALSE(r.loadingSummary);
  for (const std::string& download : backend_.downloads)
    EXPECT_NE(download, kFolder + "not_used.json");
}

// Starts from a complete report and spoils three files. Each failure must stay with its own part,
// so the SNP rows and the combinations still arrive.
TEST_F(HormoneLifeCycleTest, CombinationsFallBackToTheBreakdownAndFailuresStayApart) {
  completed();
  // An empty list counts as no combinations, which makes the breakdown's nested text the source.
  // The analysis is missing as well.
  backend_.files[kFolder + "pathway.json"] = R"({"interactions":[]})";
  backend_.statuses[kFolder + "summary.md"] = 500;
  backend_.statuses[kFolder + "hormone_recommendations_table.json"] = 403;
  run(controller_.initPreferences());
  const HormoneReportResults& r = data_.results();
  ASSERT_EQ(r.interactions.size(), 1u);
  EXPECT_EQ(r.interactions[0]["name"], "From breakdown");
  EXPECT_FALSE(r.pathwayAnalysis);
  EXPECT_TRUE(r.geneRows.empty());
  EXPECT_EQ(r.snpRows.size(), 2u);
  EXPECT_TRUE(r.summarySections.empty());
  // The failed gene rows leave an empty list without a message; the failed summary is the one that
  // is announced.
  EXPECT_EQ(messages_, std::vector<std::string>{"Error loading holistic summary"});
}

TEST_F(HormoneLifeCycleTest, ABaseKeyThatNamesNoGeneRowsLeavesThemEmpty) {
  completed();
  // Must follow completed(), which sets this key itself. The name has neither "base_table" nor a
  // leading "hormone_", so no gene rows key can be made from it, while the file itself is still
  // read as SNP rows.
  backend_.requests[kKey]["baseTableS3Key"] = kFolder + "snps.json";
  backend_.files[kFolder + "snps.json"] = R"([{"Gene":"AR"}])";
  run(controller_.initPreferences());
  EXPECT_TRUE(data_.results().geneRows.empty());
  EXPECT_EQ(data_.results().snpRows.size(), 1u);
}

// A failed request frees the user to create a new one. The entry goes silently at the start, and
// the refresh tells what happened.
TEST_F(HormoneLifeCycleTest, FailedDropsTheEntryAndRefreshSaysSo) {
  entry();
  backend_.requests[kKey] = {{"status", "failed"}};
  run(controller_.initPreferences());
  EXPECT_FALSE(hasEntry());
  EXPECT_TRUE(controller_.mayCreate());
  EXPECT_TRUE(messages_.empty());
  run(controller_.refreshReport());
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Hormone report generation failed. Please try again."});
}

// The back end answers that there is no such request, so the entry points to nothing and must not
// block a new one.
TEST_F(HormoneLifeCycleTest, AStaleEntryWithoutARequestIsDroppedAndCreateOffered) {
  entry();
  run(controller_.initPreferences());
  EXPECT_FALSE(hasEntry());
  EXPECT_FALSE(controller_.inProgressHere());
  EXPECT_TRUE(controller_.mayCreate());
}

// An error is not proof that the request is gone. Dropping the entry here would lose track of a
// report that may still be running.
TEST_F(HormoneLifeCycleTest, ReadErrorsKeepTheRequestInProgressQuietly) {
  entry();
  backend_.getErrors = Json::array({{{"message", "boom"}}});
  run(controller_.initPreferences());
  EXPECT_TRUE(controller_.inProgressHere());
  EXPECT_TRUE(hasEntry());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(HormoneLifeCycleTest, CreateOverACompletedRequestAsksAndCancelSendsNothing) {
  run(controller_.initPreferences());
  // Comes after the start on purpose: the controller has not seen this request yet, so it must ask
  // the back end again before it creates one.
  completed();
  answer_ = false;
  run(controller_.initiateReportGeneration());
  EXPECT_EQ(questions_, std::vector<std::string>{"A completed Hormone report already exists. Do "
                                                 "you want to generate a new one?"});
  EXPECT_TRUE(backend_.creates.empty());
  EXPECT_FALSE(controller_.showsReport());
  EXPECT_TRUE(controller_.mayCreate());
  // Dismissing the question has the same effect as answering no.
  answer_ = std::nullopt;  // dismissed
  run(controller_.initiateReportGeneration());
  EXPECT_TRUE(backend_.creates.empty());
  answer_ = true;
  run(controller_.initiateReportGeneration());
  ASSERT_EQ(backend_.creates.size(), 1u);
  EXPECT_EQ(backend_.creates[0], (std::pair<std::string, std::string>{"hormone", kGenome}));
}

TEST_F(HormoneLifeCycleTest, CreateWritesATimeStampedEntry) {
  run(controller_.initPreferences());
  // A status the controller does not know gives a message of its own, and it does not count as
  // completed, so the create below goes ahead without a question.
  backend_.requests[kKey] = {{"status", "pending_summary"}};
  run(controller_.refreshReport());
  EXPECT_EQ(messages_.back(), "Unknown Hormone report status.");
  run(controller_.initiateReportGeneration());
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(messages_.back(),
            "Hormone report generation initiated. Processing may take 12-48 hours.");
  EXPECT_TRUE(controller_.inProgressHere());
  // No entry was stored before, so the one found here was written by the create.
  const Json entries = stored();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0]["report_custID"], kKey);
  EXPECT_FALSE(entries[0].contains("reportType"));
  const std::string stamp = entries[0]["timestamp"];
  // Local time with a fraction and no zone designator.
  EXPECT_EQ(stamp.size(), 23u) << stamp;
  // The date takes 10 characters, the T one and the time 8, which puts the point at index 19.
  // Three digits follow and make 23; a zone letter would make 24.
  EXPECT_EQ(stamp[10], 'T');
  EXPECT_EQ(stamp[19], '.');
}

}  // namespace
}  // namespace ov
