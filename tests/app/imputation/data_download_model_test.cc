// The data-download screen's model against a scripted API, hand-moved timers, a real preferences
// store and a recording opener: what is shown, what is asked, what is kept in "active_reports",
// what is opened.
#include "app/imputation/data_download_model.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/imputation/fake_graphql.h"
#include "tests/support/scratch_preferences.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;

// Thirty-six characters long, which the key length check further down counts on.
constexpr const char* kGenome = "3f2b8c1e-7a4d-4e6b-9c2a-1d5e8f7a6b01";

// Builds one record in the shape the scripted API keeps. A time or link given as nullopt leaves
// the member out altogether instead of writing null, so the cases below exercise a missing member.
// The genome is always kGenome, because the fake's look-up passes over records whose custID
// differs from the one asked for.
Json download(const std::string& type, const std::string& key, const std::string& status,
              const std::optional<std::string>& createdAt, const std::optional<std::string>& url) {
  Json r{{"report_custID", key}, {"reportType", type}, {"custID", kGenome}, {"status", status}};
  if (createdAt)
    r["request_createdAt"] = *createdAt;
  if (url)
    r["baseTableS3Key"] = *url;
  return r;
}

// Records what was opened and answers as told.
struct Opener {
  // The three answers are read through pointers when a step is called, so a test may change them
  // after make().
  bool canOpen = true;
  bool browser = true;
  bool inApp = true;
  std::vector<std::string> calls;

  // Returns the three steps in the order the model's opener takes them: the question whether the
  // address can be opened, the browser, then the view inside the application. The steps point back
  // at this object, so it has to stay where it is and outlive the model that holds them.
  DownloadOpener make() {
    auto step = [this](std::string what, bool* answer) {
      // This inner lambda is no coroutine itself. It passes text and answer by value to the static
      // record(), whose frame then owns them, so nothing depends on the captures once the call has
      // returned.
      return [this, what, answer](std::string url) -> async::Task<bool> {
        return record(this, what + " " + url, *answer);
      };
    };
    return {step("can", &canOpen), step("browser", &browser), step("app", &inApp)};
  }
  // The call is noted when the task runs, as "can <url>", "browser <url>" or "app <url>", so the
  // list shows both which steps ran and in what order.
  static async::Task<bool> record(Opener* self, std::string call, bool answer) {
    self->calls.push_back(std::move(call));
    co_return answer;
  }
};

class DataDownloadModelTest : public ::testing::Test {
 protected:
  // Builds the model without opening it. The message signal and the overwrite question are
  // connected here, before open(), so that nothing said while loading is missed.
  void make(DataDownloadArguments arguments) {
    model_ = std::make_unique<DataDownloadModel>(std::move(arguments), api_.send(), timers_,
                                                 reports_, opener_.make());
    model_->signal_message().connect(
        [this](const TransientMessage& m) { messages_.push_back(m.text); });
    // Stands in for the dialog: it notes title and text joined by " | " and answers with
    // overwrite_ as it is at the moment of asking. A test can therefore cancel first and agree
    // later on the same model.
    model_->setOverwriteQuestion([this](std::string title, std::string text) {
      questions_.push_back(title + " | " + text);
      return answer(overwrite_);
    });
  }
  static async::Task<bool> answer(bool yes) { co_return yes; }
  // Runs the loop until the first look-up has ended, well or badly, so the expectations that
  // follow see a settled state.
  void open(DataDownloadArguments arguments) {
    make(std::move(arguments));
    model_->open();
    async::runLoopUntil([&] { return !model_->state().loading; });
  }
  static DataDownloadArguments uploaded() {
    return DataDownloadArguments::uploadedData(kGenome, "help@orvanta.test");
  }
  static DataDownloadArguments imputed() { return DataDownloadArguments::imputedData(kGenome); }
  // Moving the fake timers starts their callbacks, but the look-ups those start are coroutines
  // that need the real loop. The 20 ms lets them finish before anything is checked.
  void advance(std::chrono::milliseconds by) {
    timers_.advance(by);
    async::runLoopFor(20ms);
  }
  // The preference holds a text that itself contains JSON, hence two steps: take the string, then
  // parse it. The entry must exist, since the result of get() is dereferenced unchecked.
  Json stored() { return Json::parse(prefs_.store().get("active_reports")->get<std::string>()); }
  // Does what the shown button would do: a ready download is opened, anything else starts a
  // generation, also when the view shows no button. It returns after the whole action has
  // finished, so the results can be checked on the next line.
  void press() {
    if (model_->view().button == DataDownloadView::Button::download)
      async::runUntilComplete(model_->openPreparedDownload());
    else
      async::runUntilComplete(model_->initiateReportGeneration());
  }

  // The order of these members matters. Members are destroyed in reverse, so model_, declared
  // last, goes first, while the preferences, API, timers and opener it was given are still alive.
  // prefs_, async_ and reports_ are each built from the one before.
  testing::ScratchPreferences prefs_;
  prefs::AsyncPreferences async_{prefs_.store()};
  ActiveReports reports_{async_};
  test::FakeGraphQL api_;
  async::FakeTimers timers_;
  Opener opener_;
  // False is the answer Cancel, true is "Generate New".
  bool overwrite_ = false;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  std::unique_ptr<DataDownloadModel> model_;
};

// Each row gives the requests the API knows and the complete view expected from them. The last two
// rows fix the choice among several: without times k2 wins over k1, but a dated k1 wins over an
// undated k9, although k9 is the larger key.
TEST_F(DataDownloadModelTest, WhatTheCardShowsForEachRequest) {
  const std::string https = "https://bucket.example/reports/g/downloads/data.tsv.gz?X-Amz=1";
  const struct {
    const char* name;
    // Chooses the arguments: true opens the screen for imputed data, false the one for uploaded
    // data. The report type in the requests has to match, or the look-up finds nothing.
    bool imputedScreen;
    std::vector<Json> requests;
    std::string headline;
    std::string body;
    // Empty means that no failure line is shown at all, which is also expected of a failed imputed
    // download.
    std::optional<std::string> failed;
    DataDownloadView::Button button;
    std::string label;
  } cases[] = {
      {"nothing requested",
       false,
       {},
       "Start Uploaded Data Download",
       uploaded().description,
       {},
       DataDownloadView::Button::initiate,
       "Initiate Download"},
      {"ready, with a ready message",
       true,
       {download("imputed_data_download", "k1", "completed", "2026-12-01", https)},
       "Download Ready",
       *imputed().readyMessage,
       {},
       DataDownloadView::Button::download,
       "Download Imputed Data"},
      {"ready, without a ready message",
       false,
       {download("normal_data_download", "k1", "completed", "2026-12-01", https)},
       "Download Ready",
       uploaded().description,
       {},
       DataDownloadView::Button::download,
       "Download Uploaded Data"},
      {"completed without a link",
       false,
       {download("normal_data_download", "k1", "completed", "2026-12-01", std::nullopt)},
       "Start Uploaded Data Download",
       uploaded().description,
       {},
       DataDownloadView::Button::initiate,
       "Initiate Download"},
      {"failed uploaded data",
       false,
       {download("normal_data_download", "k1", "failed", "2026-12-01", std::nullopt)},
       "Start Uploaded Data Download",
       uploaded().description,
       "Your data file isn't available yet. Please contact help@orvanta.test.",
       DataDownloadView::Button::initiate,
       "Initiate Download"},
      {"failed imputed data has no red line",
       true,
       {download("imputed_data_download", "k1", "failed", "2026-12-01", std::nullopt)},
       "Start Imputed Data Download",
       imputed().description,
       {},
       DataDownloadView::Button::initiate,
       "Initiate Download"},
      {"processing",
       false,
       {download("normal_data_download", "k1", "processing", "2026-12-01", std::nullopt)},
       "Download Status: Processing",
       uploaded().description,
       {},
       DataDownloadView::Button::none,
       ""},
      {"two without a time: the larger key is newer",
       false,
       {download("normal_data_download", "k2", "completed", std::nullopt, https),
        download("normal_data_download", "k1", "failed", std::nullopt, std::nullopt)},
       "Download Ready",
       uploaded().description,
       {},
       DataDownloadView::Button::download,
       "Download Uploaded Data"},
      {"one with a time beats one without",
       false,
       {download("normal_data_download", "k9", "completed", std::nullopt, https),
        download("normal_data_download", "k1", "failed", "2026-01-01", std::nullopt)},
       "Start Uploaded Data Download",
       uploaded().description,
       "Your data file isn't available yet. Please contact help@orvanta.test.",
       DataDownloadView::Button::initiate,
       "Initiate Download"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh value clears requests, sent and scripted answers but leaves the object at
    // its address, which is what the send function captures.
    api_ = {};
    api_.requests = c.requests;
    open(c.imputedScreen ? imputed() : uploaded());
    const DataDownloadView view = model_->view();
    EXPECT_EQ(view.headline, c.headline);
    EXPECT_EQ(view.body, c.body);
    EXPECT_EQ(view.failedMessage, c.failed);
    EXPECT_EQ(view.button, c.button);
    EXPECT_EQ(view.buttonLabel, c.label);
    // Progress and a button exclude each other: of these rows, "processing" alone has no button,
    // and it alone shows progress.
    EXPECT_EQ(view.progress, c.button == DataDownloadView::Button::none);
    // The model goes before the next round replaces the API's contents under it.
    model_.reset();
  }
}

// Look-ups are counted through four stages: one on opening, a second after a minute, a third that
// fails, and a fourth that finds the finished file and ends the polling.
TEST_F(DataDownloadModelTest, AStoredEntryStillRestoringIsFollowedEveryMinute) {
  // The list is written as dumped text inside a JSON string, the same form stored() reads back.
  prefs_.store().set("active_reports", Json(Json::array({{{"report_custID", "k1"},
                                                          {"reportType", "normal_data_download"},
                                                          {"custID", kGenome}}})
                                                .dump()));
  api_.requests = {download("normal_data_download", "k1", "restoring", "2026-12-01", {})};
  open(uploaded());
  EXPECT_EQ(model_->view().headline, "Download Status: Restoring");
  EXPECT_TRUE(model_->view().progress);
  // A request found on opening is followed at the minute pace at once. The shorter wait of five
  // seconds belongs to a request that was just created.
  EXPECT_EQ(timers_.nextIn(), 60s);
  advance(60s);
  EXPECT_EQ(api_.lookUps(), 2);
  // A failed look-up keeps the minute timer running.
  api_.scripted = {test::FakeGraphQL::withErrors("throttled")};
  advance(60s);
  // The fake notes a send before it picks the answer, so the failed look-up counts as well. The
  // scripted error is used up by it, and the next look-up reads the request list again.
  EXPECT_EQ(api_.lookUps(), 3);
  EXPECT_EQ(messages_.back(), "Error fetching report status");
  EXPECT_EQ(timers_.nextIn(), 60s);
  // Status and link are changed together, because a completed request without a link would show
  // the idle card instead of "Download Ready".
  api_.requests[0]["status"] = "completed";
  api_.requests[0]["baseTableS3Key"] = "https://bucket.example/x";
  advance(60s);
  EXPECT_EQ(model_->view().headline, "Download Ready");
  EXPECT_EQ(timers_.pending(), 0u);
}

TEST_F(DataDownloadModelTest, CancelOnTheOverwriteQuestionKeepsTheRequestAndSavesItsKey) {
  // The first entry has neither type nor genome and stands for something kept by another part of
  // the application. It must come through the update untouched and in its place.
  prefs_.store().set("active_reports", Json(Json::array({{{"report_custID", "histamineV2_g"}},
                                                         {{"report_custID", "old"},
                                                          {"reportType", "normal_data_download"},
                                                          {"custID", kGenome}}})
                                                .dump()));
  // The missing link matters: with one, the button would open the file and the overwrite question
  // would never come up.
  api_.requests = {download("normal_data_download", "k1", "completed", "2026-12-01", {})};
  open(uploaded());
  // The stored entry names a finished request: the screen shows it idle.
  ASSERT_EQ(model_->view().button, DataDownloadView::Button::initiate);
  // overwrite_ is still false, so this press is answered with Cancel.
  press();
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0],
            "Overwrite Existing Download Request? | A completed uploaded data download request "
            "exists. Do you want to generate a new one?");
  EXPECT_EQ(api_.creations(), 0);
  // The state remembers what the server said although the card shows the idle texts, so status and
  // headline differ here on purpose.
  EXPECT_EQ(model_->state().status, "completed");
  EXPECT_FALSE(model_->state().inProgress);
  EXPECT_EQ(model_->view().headline, "Start Uploaded Data Download");
  // The entry for this type and genome now names k1, the request the server knows, in place of
  // "old". It is replaced and not added to, so the list still has two entries.
  EXPECT_EQ(stored(), (Json::array({{{"report_custID", "histamineV2_g"}},
                                    {{"report_custID", "k1"},
                                     {"reportType", "normal_data_download"},
                                     {"custID", kGenome}}})));

  // "Generate New" makes a new request.
  overwrite_ = true;
  // The same model is pressed again. The question reads overwrite_ when asked, so this time the
  // creation is sent.
  press();
  EXPECT_EQ(api_.creations(), 1);
  EXPECT_TRUE(model_->state().inProgress);
}

TEST_F(DataDownloadModelTest, InitiatingCreatesAKeyedRequestAndFollowsIt) {
  open(uploaded());
  press();
  ASSERT_EQ(api_.creations(), 1);
  // This refers into the vector of sent requests and dangles once a further send makes it grow.
  // The key is copied out below, before the timers cause the next look-up.
  const cloud::GraphQLRequest& creation = api_.sent.back();
  EXPECT_EQ(creation.document, kCreateReportRequestDocument);
  const std::string key = creation.variables["report_custID"].get<std::string>();
  EXPECT_TRUE(key.starts_with(std::string("normal_data_download_") + kGenome + "_")) << key;
  // The parts are the type with its underscore (21), the genome (36), an underscore (1) and a UUID
  // (36), 94 characters in all.
  EXPECT_EQ(key.size(), std::string("normal_data_download_").size() + 36 + 1 + 36);
  EXPECT_EQ(messages_.back(), uploaded().initiatedMessage);
  EXPECT_EQ(model_->view().headline, "Download Status: Pending");
  EXPECT_EQ(stored(), (Json::array({{{"report_custID", key},
                                     {"reportType", "normal_data_download"},
                                     {"custID", kGenome}}})));
  // A new request is looked up after five seconds, and from then on once a minute.
  EXPECT_EQ(timers_.nextIn(), 5s);
  advance(5s);
  EXPECT_EQ(api_.lookUps(), 3);  // opening, the check before creating, the follow-up
  EXPECT_EQ(timers_.nextIn(), 60s);

  // A second press while one runs is refused by the server's state, not duplicated.
  model_.reset();
  // The fake added the created record to its list, so a new model finds it pending, as after
  // leaving the screen and coming back.
  open(uploaded());
  EXPECT_TRUE(model_->state().inProgress);
  // Called directly, since the view offers no button while a request runs. The count of creations
  // must stay at one.
  async::runUntilComplete(model_->initiateReportGeneration());
  EXPECT_EQ(api_.creations(), 1);
  EXPECT_EQ(messages_.back(), "Uploaded data download is already in progress (status: pending)");
}

TEST_F(DataDownloadModelTest, CreationFailuresBringTheButtonBack) {
  open(uploaded());
  // A press sends two requests, the check for an existing one and then the creation. The first
  // scripted answer serves the check, the second makes the creation fail.
  api_.scripted = {cloud::GraphQLResponse{}, test::FakeGraphQL::withErrors("Invalid key")};
  // "found" is false so that the check passes without a question and the creation is reached.
  api_.scripted[0].data = {{"getReportRequestSecure", {{"found", false}}}};
  press();
  // The server's own text is appended to the message.
  EXPECT_EQ(messages_.back(), "Failed to initiate download: Invalid key");
  EXPECT_EQ(model_->view().button, DataDownloadView::Button::initiate);

  // With a single failing answer it is the check that fails, and the message differs from that of
  // a failed creation.
  api_.scripted = {test::FakeGraphQL::withErrors("down")};
  press();
  EXPECT_EQ(messages_.back(), "Error checking existing report request");
  EXPECT_EQ(model_->view().button, DataDownloadView::Button::initiate);
  // Neither failure may leave a follow-up timer behind, as there is no request to follow.
  EXPECT_EQ(timers_.pending(), 0u);
}

// Each row gives an address, the opener's three answers, the steps expected in order, and the last
// message. In the refused http and file rows all three answers are true, so the refusal has to
// come from the model before it asks the opener. Plain http passes for the loopback address.
TEST_F(DataDownloadModelTest, OnlyASecureAddressIsOpenedAndEachFallbackIsTried) {
  const struct {
    const char* name;
    std::string url;
    bool canOpen, browser, inApp;
    // An empty list means the address was turned down without asking the opener anything.
    std::vector<std::string> calls;
    std::optional<std::string> message;
  } cases[] = {
      {"https in the browser",
       "https://s3.example/d?sig=1",
       true,
       true,
       true,
       {"can https://s3.example/d?sig=1", "browser https://s3.example/d?sig=1"},
       {}},
      {"browser fails: in the application",
       "https://s3.example/d",
       true,
       false,
       true,
       {"can https://s3.example/d", "browser https://s3.example/d", "app https://s3.example/d"},
       {}},
      {"both fail",
       "https://s3.example/d",
       true,
       false,
       false,
       {"can https://s3.example/d", "browser https://s3.example/d", "app https://s3.example/d"},
       "Unable to open the URL: https://s3.example/d"},
      {"the system cannot",
       "https://s3.example/d",
       false,
       true,
       true,
       {"can https://s3.example/d"},
       "Cannot handle the URL: https://s3.example/d"},
      {"plain http elsewhere is not opened",
       "http://s3.example/d",
       true,
       true,
       true,
       {},
       "Cannot handle the URL: http://s3.example/d"},
      {"another scheme is not opened",
       "file:///etc/passwd",
       true,
       true,
       true,
       {},
       "Cannot handle the URL: file:///etc/passwd"},
      {"loopback http of a local cloud",
       "http://127.0.0.1:4000/d",
       true,
       true,
       true,
       {"can http://127.0.0.1:4000/d", "browser http://127.0.0.1:4000/d"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api_ = {};
    api_.requests = {download("normal_data_download", "k1", "completed", "2026-12-01", c.url)};
    // Sets the three answers for this row and empties the list of calls. It has to come before
    // open(), which hands the opener's steps to the new model.
    opener_ = Opener{c.canOpen, c.browser, c.inApp, {}};
    // Without this a row that expects no message would still see the one from the row before.
    messages_.clear();
    open(uploaded());
    ASSERT_EQ(model_->view().button, DataDownloadView::Button::download);
    press();
    // The whole list is compared, so an extra step, a missing one or another order fails as well.
    EXPECT_EQ(opener_.calls, c.calls);
    // No message at all is compared as nullopt, which is different from an empty message.
    EXPECT_EQ(messages_.empty() ? std::nullopt : std::optional<std::string>(messages_.back()),
              c.message);
    model_.reset();
  }
}

}  // namespace
}  // namespace ov
