/*
 * Runs the session list model with a real service against a local HTTP server, so the checks are
 * on the requests that arrive there. The search delay runs on fake timers that a test advances
 * itself, while network replies need the real loop to turn. The dialogs for deleting and renaming
 * are callbacks with prepared answers. The last test covers the lookup of a report screen by
 * panel, which needs none of this.
 */
#include "app/twin_chat/chat_session_list_model.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "app/l10n/lookup_app_localizations.h"
#include "app/twin_chat/report_chat_context.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/twin_chat/chat_test_answers.h"
#include "tests/support/soup_test_server.h"

namespace ov {
namespace {

using json::Json;
using testing::respond;
using namespace std::chrono_literals;

class ChatSessionListModelTest : public ::testing::Test {
 protected:
  // The order matters: the server must be running before its URL is used, and the service must
  // exist before the model takes a raw pointer to it.
  void SetUp() override {
    server_.handle("/sessions", [](SoupServerMessage* m) {
      respond(m, 200, R"({"sessions": [{"sessionId": "s1", "title": "Folate"}]})");
    });
    server_.handle("/sessions/s1", [](SoupServerMessage* m) { respond(m, 200, "{}"); });
    server_.start();
    service_ = std::make_unique<RuraRivaService>(RuraRivaService::Dependencies{
        .baseUrl = server_.url(""),
        .idToken = []() -> async::Task<std::string> { co_return "t"; },
        .clock = &clock_});
    model_ = std::make_unique<ChatSessionListModel>(
        ChatSessionListModel::Dependencies{
            .service = service_.get(),
            .timers = &timers_,
            .texts = texts_.get(),
            .confirmDelete = [](const ChatSession&) -> async::Task<bool> { co_return true; },
            .askTitle = [this](const ChatSession&) -> async::Task<std::optional<std::string>> {
              // Read at the moment the model asks, so a test can change the answer between two
              // renames. An empty optional stands for no title given.
              co_return answer_;
            },
            .onDeleted = [this](const std::string& id) { deleted_.push_back(id); }},
        "g1");
  }

  // Compares the method as well as the path, because renaming and deleting both go to
  // /sessions/s1.
  int requests(const std::string& method, const std::string& path) const {
    int n = 0;
    for (const auto& r : server_.received())
      n += r.method == method && r.path == path;
    return n;
  }
  // Turns the real loop for a while so that an unwanted request would have time to arrive. Used
  // where a test expects nothing to happen and so has no condition to wait for.
  void settle() { async::runLoopFor(50ms); }

  testing::SoupTestServer server_;
  async::FakeClock clock_;
  async::FakeTimers timers_;
  std::unique_ptr<AppLocalizations> texts_ = lookupAppLocalizations("en");
  std::unique_ptr<RuraRivaService> service_;
  // Declared after the server, timers, texts and service it points to, so it is destroyed before
  // them.
  std::unique_ptr<ChatSessionListModel> model_;
  std::optional<std::string> answer_;
  std::vector<std::string> deleted_;
};

TEST_F(ChatSessionListModelTest, TypingSearchesOnce400MsAfterTheLastKey) {
  model_->searchChanged("f");
  model_->searchChanged("fo");
  model_->searchChanged("fol");
  // Every key restarts the 400 ms wait. At 399 ms nothing may be sent; one more millisecond sends
  // a single request, with the last text "fol".
  timers_.advance(399ms);
  settle();
  EXPECT_EQ(server_.requestCount("/sessions"), 0);
  timers_.advance(1ms);
  async::runLoopUntil([&] { return model_->sessions().has_value(); });
  EXPECT_EQ(server_.requestCount("/sessions"), 1);
  EXPECT_EQ(server_.received().back().query, "custID=g1&q=fol");
  // A further second shows that the timer fires once and that the earlier keys left none behind.
  timers_.advance(1s);
  settle();
  EXPECT_EQ(server_.requestCount("/sessions"), 1);
}

TEST_F(ChatSessionListModelTest, SubmittingSearchesAtOnceAndNotAgain) {
  model_->searchChanged("fo");
  model_->submitSearch();
  async::runLoopUntil([&] { return model_->sessions().has_value(); });
  // Goes past the 400 ms that searchChanged started; a second request here would mean that
  // submitting had not cancelled the wait.
  timers_.advance(1s);
  settle();
  EXPECT_EQ(server_.requestCount("/sessions"), 1);
  model_->clearSearch();
  // Clearing reloads without the timers being advanced, and the query has no q part.
  async::runLoopUntil([&] { return server_.requestCount("/sessions") == 2; });
  EXPECT_EQ(server_.received().back().query, "custID=g1");
}

TEST_F(ChatSessionListModelTest, RenameSendsOnlyANewTitle) {
  const ChatSession session{.sessionId = "s1", .title = "Folate"};
  // Three answers that must not reach the server: none at all, the old title with spaces around
  // it, and only spaces. The title is trimmed before it is compared.
  for (const std::optional<std::string>& answer :
       {std::optional<std::string>(), std::optional<std::string>("  Folate "),
        std::optional<std::string>("   ")}) {
    answer_ = answer;
    model_->rename(session);
    settle();
  }
  EXPECT_EQ(requests("POST", "/sessions/s1"), 0);
  answer_ = " Folate and B12 ";
  model_->rename(session);
  async::runLoopUntil([&] { return requests("POST", "/sessions/s1") == 1; });
  EXPECT_EQ(server_.received().back().body, R"({"title":"Folate and B12"})");
}

TEST_F(ChatSessionListModelTest, DeletingTellsTheScreenAndReloads) {
  model_->remove(ChatSession{.sessionId = "s1", .title = "Folate"});
  // Waits for the reload; by then the DELETE and the onDeleted callback are expected to have
  // happened.
  async::runLoopUntil([&] { return server_.requestCount("/sessions") == 1; });
  EXPECT_EQ(requests("DELETE", "/sessions/s1"), 1);
  EXPECT_EQ(deleted_, std::vector<std::string>{"s1"});
}

TEST(ReportLookupTest, SideEffectsFallBackToDepression) {
  const std::map<std::string, int> screens{{"depression", 1}, {"nutrition", 2}};
  // There is no entry for the side effects, so the one for depression is returned. Other panels
  // without an entry give null, and an entry of its own wins over the fallback.
  EXPECT_EQ(*reportEntryFor(screens, "depression_side_effects"), 1);
  EXPECT_EQ(*reportEntryFor(screens, "nutrition"), 2);
  EXPECT_EQ(reportEntryFor(screens, "fitness"), nullptr);
  const std::map<std::string, int> own{{"depression", 1}, {"depression_side_effects", 3}};
  EXPECT_EQ(*reportEntryFor(own, "depression_side_effects"), 3);
}

}  // namespace
}  // namespace ov
