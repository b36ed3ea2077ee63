/*
 * Runs the chat model with a real service and status cache against a local HTTP server. This
 * covers what depends on real traffic: replies that arrive out of order, an answer read from a
 * stream, and a request that ends when the model is destroyed. Tests dispatch actions or call
 * send, then turn the loop until the state or the server shows the expected result.
 */
#include "app/twin_chat/rura_riva_model.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <algorithm>

#include "app/l10n/lookup_app_localizations.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/twin_chat/chat_test_answers.h"
#include "tests/support/soup_test_server.h"

namespace ov {
namespace {

using testing::respond;
using namespace std::chrono_literals;

class RuraRivaModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/status", [](SoupServerMessage* m) {
      respond(m, 200, R"({"consent": {"version": "v1", "accepted": true}})");
    });
    // The first conversation chosen answers when the test lets it.
    server_.handle("/sessions/a", [this](SoupServerMessage* m) {
      // Without the pause the server would reply as soon as the handler returns. The reply is set
      // when the gate opens, and unpausing then sends it.
      soup_server_message_pause(m);
      server_.whenOpen(sessionA_, [m] {
        respond(m, 200, R"({"turns": [{"user": "from a", "assistant": "A", "ts": "ta"}]})");
        soup_server_message_unpause(m);
      });
    });
    server_.handle("/sessions/b", [](SoupServerMessage* m) {
      respond(m, 200, R"({"turns": [{"user": "from b", "assistant": "B", "ts": "tb"}]})");
    });
    server_.handle("/chat", [](SoupServerMessage* m) {
      // One JSON event per line: start, text, done. The string is local to the handler, so the
      // response has to copy it.
      const std::string body =
          "{\"type\":\"start\",\"sessionId\":\"b\"}\n{\"type\":\"text\",\"text\":\"Hi\"}\n"
          "{\"type\":\"done\",\"turnId\":\"t2\"}\n";
      soup_server_message_set_status(m, 200, nullptr);
      soup_server_message_set_response(m, "application/x-ndjson", SOUP_MEMORY_COPY, body.data(),
                                       body.size());
    });
    server_.start();
    // Service, status cache and model are built in this order because each later one uses the
    // earlier ones through raw pointers. As members they are destroyed in reverse.
    service_ = std::make_unique<RuraRivaService>(RuraRivaService::Dependencies{
        .baseUrl = server_.url(""),
        .idToken = []() -> async::Task<std::string> { co_return "t"; },
        .clock = &clock_});
    beta_ = std::make_unique<RuraRivaBeta>(RuraRivaBeta::Dependencies{
        .available = true, .fetchStatus = [this] { return service_->status(); }, .clock = &clock_});
    model_ = std::make_unique<RuraRivaModel>(
        RuraRivaModel::Dependencies{
            .service = service_.get(), .beta = beta_.get(), .texts = texts_.get()},
        "g1", "depression", "en");
  }

  // Outlives the server, whose thread holds it.
  testing::SoupTestServer::Gate sessionA_;
  testing::SoupTestServer server_;
  async::FakeClock clock_;
  std::unique_ptr<AppLocalizations> texts_ = lookupAppLocalizations("en");
  std::unique_ptr<RuraRivaService> service_;
  std::unique_ptr<RuraRivaBeta> beta_;
  std::unique_ptr<RuraRivaModel> model_;
};

TEST_F(RuraRivaModelTest, TwoQuickOpensShowTheLastChosen) {
  model_->dispatch(chat_action::OpenSession{"a"});
  model_->dispatch(chat_action::OpenSession{"b"});
  // The reply for "b" ends the loading although "a" is still held back.
  async::runLoopUntil([&] { return !model_->state().loadingSession; });
  // Then the answer of "a" comes, late, and reaches the model.
  async::runLoopUntil([&] { return sessionA_.held() == 1; });
  int changes = 0;
  // Connected only after "b" is shown, so the change counted is the one that the late reply sets
  // off. The wait relies on the model signalling even when the reducer drops that reply.
  sigc::connection counting = model_->signal_changed().connect([&] { ++changes; });
  sessionA_.open();
  async::runLoopUntil([&] { return changes > 0; });
  // The handler refers to a local counter, so it must not stay connected beyond this test.
  counting.disconnect();
  EXPECT_EQ(server_.requestCount("/sessions/a"), 1);
  EXPECT_EQ(model_->state().sessionId, "b");
  ASSERT_FALSE(model_->state().messages.empty());
  EXPECT_EQ(model_->state().messages.front().text, "from b");
}

TEST_F(RuraRivaModelTest, AnswerStreamsIntoTheConversationAndDeletingItStartsANewOne) {
  model_->start();
  // The status reply says that consent is accepted, so the check ends with no consent to show.
  async::runLoopUntil([&] { return !model_->state().checkingConsent; });
  EXPECT_FALSE(model_->state().consent);
  model_->send("What about sertraline?");
  // Relies on send() having set busy before it returns; otherwise the wait could end before the
  // answer has begun.
  async::runLoopUntil([&] { return !model_->state().busy; });
  const ChatScreenState& state = model_->state();
  EXPECT_EQ(state.sessionId, "b");
  ASSERT_EQ(state.messages.size(), 2u);
  EXPECT_EQ(state.messages[1].text, "Hi");
  EXPECT_EQ(state.messages[1].turnId, "t2");
  // The done event raised the counter once.
  EXPECT_EQ(state.sessionsTick, 1);
  // The last question sent (a quota check may follow it on a busy machine).
  const auto received = server_.received();
  // Searches from the end, and in a local copy of the list, so both iterators belong to the same
  // container.
  const auto chat = std::find_if(received.rbegin(), received.rend(),
                                 [](const auto& request) { return request.path == "/chat"; });
  ASSERT_NE(chat, received.rend());
  EXPECT_NE(chat->body.find(R"("panel":"depression")"), std::string::npos);

  // Stands in for the session list reporting that the open conversation was deleted.
  model_->dispatch(chat_action::SessionDeleted{"b"});
  EXPECT_TRUE(model_->state().messages.empty());
  EXPECT_EQ(model_->state().sessionId, std::nullopt);
}

TEST_F(RuraRivaModelTest, ClosingTheScreenStopsTheAnswer) {
  // Takes the place of the fixture's reply, so this answer does not finish by itself.
  server_.handle("/chat", [this](SoupServerMessage* m) { server_.stall(m); });
  model_->send("Hello?");
  async::runLoopUntil([&] { return server_.requestCount("/chat") == 1; });
  // Destroying the model must cancel the running request. The server then sees the connection
  // close, which is what the last wait depends on.
  model_.reset();
  async::runLoopUntil([&] { return server_.disconnects() == 1; });
}

}  // namespace
}  // namespace ov
