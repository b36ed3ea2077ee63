// The imputation request screen's model against a scripted API and hand-moved timers: which
// request is shown and how, the creation, and the polling that follows it.
#include "app/imputation/imputation_request_model.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>

#include <memory>

#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/imputation/fake_graphql.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;

constexpr const char* kGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

// The key ends in the creation time, so requests with different times have different keys. Without
// lastError the member is left out, while an empty text is written as such; the cases below use
// both.
Json request(const std::string& status, const std::string& createdAt,
             const std::optional<std::string>& lastError = std::nullopt) {
  Json r{{"report_custID", std::string("imputation_") + kGenome + "_" + createdAt},
         {"reportType", "imputation"},
         {"custID", kGenome},
         {"status", status},
         {"request_createdAt", createdAt}};
  if (lastError)
    r["last_error"] = *lastError;
  return r;
}

// Checks the prefix followed by a version 4 UUID: the third group starts with 4 and the fourth
// with 8, 9, a or b. The prefix goes into the pattern unescaped, so it may hold no characters with
// a meaning in regular expressions. Letters, digits, hyphens and underscores are fine.
bool matchesUuidKey(const std::string& key, const std::string& prefix) {
  UErrorCode status = U_ZERO_ERROR;
  // The matcher reads the input where it lies: both texts outlive it.
  const icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(
      prefix + "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(key);
  icu::RegexMatcher matcher(pattern, input, 0, status);
  // A pattern that does not compile leaves its error in status, and the matcher is then not asked.
  // matches() demands the whole key, so trailing characters fail too.
  return U_SUCCESS(status) && matcher.matches(status);
}

class ImputationModelTest : public ::testing::Test {
 protected:
  // Only builds and connects. Opening is separate because one test must open a model whose look-up
  // is held back and cannot wait for loading to end.
  void make() {
    model_ = std::make_unique<ImputationRequestModel>(kGenome, api_.send(), timers_);
    model_->signal_message().connect(
        [this](const TransientMessage& m) { messages_.push_back(m.text); });
  }
  void openAndWait() {
    make();
    model_->open();
    async::runLoopUntil([&] { return !model_->state().loading; });
  }
  // Moves the timers on and lets what they start finish.
  void advance(std::chrono::milliseconds by) {
    timers_.advance(by);
    async::runLoopFor(20ms);
  }

  // model_ is declared last and so destroyed first, while the API and the timers it refers to
  // still exist.
  test::FakeGraphQL api_;
  async::FakeTimers timers_;
  std::vector<std::string> messages_;
  std::unique_ptr<ImputationRequestModel> model_;
};

// Each row lists requests and the complete view expected. An older failure does not show behind a
// newer pending request, and an empty creation time sorts behind any real one.
TEST_F(ImputationModelTest, TheNewestRequestDecidesWhatIsShown) {
  const struct {
    const char* name;
    std::vector<Json> requests;
    // How many times the fake wraps the list as JSON text. With 2 the list becomes text and that
    // text becomes text again, so reading has to unwrap twice.
    int textLayers;
    const char* headline;
    // Empty when no reason line is shown, which is also expected when last_error is present but an
    // empty text.
    std::optional<std::string> reason;
    std::optional<std::string> button;
    bool progress;
  } cases[] = {
      {"no request", {}, 0, "Impute Your Genome", {}, "Request Imputation", false},
      {"older failed, newer pending",
       {request("failed", "2026-12-01T10:00:00Z", "old"),
        request("pending", "2026-12-02T10:00:00Z")},
       0,
       "Imputation Requested",
       {},
       {},
       true},
      {"failed with a reason",
       {request("failed", "2026-12-01T10:00:00Z", "Call rate below 97%")},
       0,
       "Imputation Request Failed",
       "Reason: Call rate below 97%",
       "Try Again",
       false},
      {"ineligible without a reason",
       {request("ineligible", "2026-12-01T10:00:00Z", "")},
       0,
       "Imputation Not Possible",
       {},
       {},
       false},
      {"ineligible with a reason",
       {request("ineligible", "2026-12-01T10:00:00Z", "WGS data")},
       0,
       "Imputation Not Possible",
       "Reason: WGS data",
       {},
       false},
      {"text holding text holding a list",
       {request("processing", "2026-12-01T10:00:00Z")},
       2,
       "Imputation In Progress",
       {},
       {},
       true},
      {"restoring counts as running",
       {request("restoring", "2026-12-01T10:00:00Z")},
       0,
       "Imputation In Progress",
       {},
       {},
       true},
      {"completed",
       {request("completed", "2026-12-01T10:00:00Z")},
       0,
       "Imputation Complete",
       {},
       {},
       false},
      {"a request without a time sorts last",
       {request("failed", ""), request("completed", "2026-12-01T10:00:00Z")},
       0,
       "Imputation Complete",
       {},
       {},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This also clears the sent requests and scripted answers of the previous row, while the
    // object keeps the address the send function holds.
    api_ = {};
    api_.requests = c.requests;
    api_.textLayers = c.textLayers;
    openAndWait();
    const ImputationView view = model_->view();
    EXPECT_EQ(view.headline, c.headline);
    EXPECT_EQ(view.reason, c.reason);
    EXPECT_EQ(view.buttonLabel, c.button);
    EXPECT_EQ(view.progress, c.progress);
    // A running request is looked up again in a minute; nothing else is.
    EXPECT_EQ(timers_.pending(), c.progress ? 1u : 0u);
    // nextIn() is asked just in the rows where a timer is expected to be waiting.
    if (c.progress) {
      EXPECT_EQ(timers_.nextIn(), 60s);
    }
    // Destroying the model takes its minute timer with it. Otherwise that timer would be counted
    // in the next row's pending().
    model_.reset();
  }
}

// The document is compared character by character, line breaks and indentation included, so
// reformatting the query makes this fail.
TEST_F(ImputationModelTest, LookUpSendsTheDocumentAsWrittenWithTheGenomeAndType) {
  openAndWait();
  // Opening a screen costs exactly one request.
  ASSERT_EQ(api_.sent.size(), 1u);
  EXPECT_EQ(api_.sent[0].document,
            "query GetReportRequest($mode: String!, $custID: String, $reportType: String) {\n"
            "        getReportRequestSecure(mode: $mode, custID: $custID, reportType: $reportType) "
            "{\n"
            "          found\n"
            "          reportRequest\n"
            "        }\n"
            "      }");
  EXPECT_EQ(api_.sent[0].variables,
            (Json{{"mode", "byCustIDAndType"}, {"custID", kGenome}, {"reportType", "imputation"}}));
}

TEST_F(ImputationModelTest, ARequestShowsAtOnceThenIsFollowedUntilItEnds) {
  openAndWait();
  // request() returns before the answer is there; the loop then runs until requesting has fallen
  // again.
  model_->request();
  async::runLoopUntil([&] { return !model_->state().requesting; });
  EXPECT_EQ(model_->view().headline, "Imputation Requested");
  EXPECT_FALSE(model_->view().buttonLabel);
  EXPECT_EQ(messages_,
            std::vector<std::string>{"Imputation requested. This usually takes about an hour."});
  ASSERT_EQ(api_.creations(), 1);
  // A reference into the vector of sent requests, good until the next send. The key is copied
  // before the timers are moved.
  const cloud::GraphQLRequest& creation = api_.sent.back();
  EXPECT_EQ(creation.document, kCreateImputationDocument);
  EXPECT_EQ(creation.variables["reportType"], "imputation");
  EXPECT_EQ(creation.variables["custID"], kGenome);
  const std::string key = creation.variables["report_custID"].get<std::string>();
  EXPECT_TRUE(matchesUuidKey(key, std::string("imputation_") + kGenome + "_")) << key;
  // The request on show is the one just created, recognised by the key that was sent.
  EXPECT_EQ(model_->state().latest->at("report_custID"), key);

  // First look-up five seconds later, then one a minute while it runs.
  const int before = api_.lookUps();
  // Four seconds are too early and the fifth brings the look-up, which pins the delay to five
  // seconds and not merely to some short time.
  advance(4s);
  EXPECT_EQ(api_.lookUps(), before);
  advance(1s);
  EXPECT_EQ(api_.lookUps(), before + 1);
  EXPECT_EQ(timers_.nextIn(), 60s);
  // The fake answers look-ups from this list, so changing the record here is what the next poll
  // sees. The look-ups fall at 5, 65 and 125 seconds after the creation.
  api_.requests.back()["status"] = "processing";
  advance(60s);
  EXPECT_EQ(api_.lookUps(), before + 2);
  EXPECT_EQ(model_->view().headline, "Imputation In Progress");
  api_.requests.back()["status"] = "completed";
  advance(60s);
  EXPECT_EQ(api_.lookUps(), before + 3);
  EXPECT_EQ(model_->view().headline, "Imputation Complete");
  EXPECT_EQ(timers_.pending(), 0u);
  // Ten minutes would hold ten more polls if the finished request were still being followed.
  advance(10min);
  EXPECT_EQ(api_.lookUps(), before + 3);
}

TEST_F(ImputationModelTest, NothingIsLookedUpAfterTheScreenClosed) {
  api_.requests = {request("pending", "2026-12-01T10:00:00Z")};
  openAndWait();
  ASSERT_EQ(timers_.pending(), 1u);
  // Destroying the model stands for closing the screen, and has to cancel the minute timer.
  model_.reset();
  EXPECT_EQ(timers_.pending(), 0u);
  advance(5min);
  // The one look-up is that of opening; five more would have come in these five minutes.
  EXPECT_EQ(api_.lookUps(), 1);

  // An answer that arrives after closing changes nothing.
  api_.hold = true;
  // openAndWait() would never return here, because loading cannot end while the answer is held.
  make();
  model_->open();
  // Gives the look-up time to be sent and to reach the fake's gate, so that it is truly under way
  // when the model goes.
  async::runLoopFor(10ms);
  model_.reset();
  // The waiting answer now resumes with the model already gone. It reports a pending request, so
  // applying it would have started a minute timer.
  api_.release();
  async::runLoopFor(20ms);
  EXPECT_EQ(timers_.pending(), 0u);
}

TEST_F(ImputationModelTest, FailuresAreToldAndLeaveTheButton) {
  openAndWait();
  // The scripted error answers the next send, which is the creation made by request().
  api_.scripted = {test::FakeGraphQL::withErrors("Not Authorized")};
  model_->request();
  async::runLoopUntil([&] { return !model_->state().requesting; });
  EXPECT_EQ(messages_.back(), "Could not submit the imputation request. Please try again.");
  // The label is still "Request Imputation" and not "Try Again": the latter belongs to a request
  // the server holds as failed, and none came into being here.
  EXPECT_EQ(model_->view().buttonLabel, "Request Imputation");
  EXPECT_EQ(timers_.pending(), 0u);

  // An answer with neither errors nor data counts as a failure too, with the same message.
  cloud::GraphQLResponse noData;
  api_.scripted = {noData};
  model_->request();
  async::runLoopUntil([&] { return !model_->state().requesting; });
  EXPECT_EQ(messages_.back(), "Could not submit the imputation request. Please try again.");

  // A failed look-up ends loading with the idle texts and does not poll.
  model_.reset();
  // The list does hold a pending request, so the idle texts and the missing timer can only come
  // from the failed look-up.
  api_.requests = {request("pending", "2026-12-01T10:00:00Z")};
  api_.scripted = {test::FakeGraphQL::withErrors("boom")};
  openAndWait();
  EXPECT_EQ(model_->view().headline, "Impute Your Genome");
  EXPECT_EQ(timers_.pending(), 0u);
}

}  // namespace
}  // namespace ov
