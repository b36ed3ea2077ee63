/*
 * Runs RealtimeConnection against a fake endpoint to check how subscriptions share a connection,
 * survive a drop, time out, back off and end. A test subscribes, then pulls events with next(),
 * which runs the event loop until the stream has something to give. The fake server records the
 * client's messages on its own thread, so tests poll with waitFor where a message may still be on
 * its way. The fixture's authorizer numbers its tokens, which lets a test see when a new one was
 * asked for.
 */
#include "cloud/api/realtime_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cloud/api/api_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "tests/cloud/api/fake_realtime_server.h"

namespace ov::cloud {
namespace {

using namespace std::chrono_literals;
using Kind = SubscriptionEvent::Kind;
using json::Json;
using testing::FakeRealtimeServer;

// An empty result means that the stream has ended, which is different from an event of kind error.
std::optional<SubscriptionEvent> next(GraphQLSubscription& subscription) {
  return async::runUntilComplete(subscription.next());
}

// An ended stream is recorded as a failure and reported as Kind::error, so the caller's comparison
// still has a value and no empty optional is read. Tests that expect the end call next() instead.
Kind nextKind(GraphQLSubscription& subscription) {
  const auto event = next(subscription);
  if (!event) {
    ADD_FAILURE() << "the subscription ended";
    return Kind::error;
  }
  return event->kind;
}

// The default arguments are evaluated where waitFor is called, so the position passed on is the
// test's line and not this one.
void waitFor(const std::function<bool()>& done, const char* file = __builtin_FILE(),
             int line = __builtin_LINE()) {
  async::runLoopUntil(done, file, line);
}

// Requests differ only in the variable g, by which a test can recognise a start message in what
// the server received.
GraphQLRequest onCreate(const std::string& group) {
  GraphQLRequest request;
  request.document = "subscription ($g: ID) { onCreateMessage(groupId: $g) { id } }";
  request.variables = {{"g", group}};
  return request;
}

// A connection to the fake endpoint whose authorizer hands out numbered tokens.
class RealtimeConnectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<RealtimeConnection> connect(const std::string& endpoint,
                                              RealtimeConnection::Options options = {},
                                              async::Clock* clock = nullptr) {
    // A base of exactly 1000ms counts as not chosen by the test and is cut to 20ms with a cap of
    // 80ms, to keep reconnecting tests quick. The cap is replaced as well, so a test that wants
    // its own cap must also set another base, as the back-off test does with 100ms.
    if (options.backoffBase == 1000ms) {
      options.backoffBase = 20ms;
      options.backoffMax = 80ms;
    }
    // The authorizer captures the fixture, so a connection must be destroyed before the fixture
    // is. Holding it in a local of the test body ensures that.
    return std::make_unique<RealtimeConnection>(
        endpoint,
        [this](AuthorizationMode mode) -> async::Task<Json> {
          // The flag is read on each call, so a test can switch refusal on and off between
          // subscriptions of a living connection. The exception is thrown inside the coroutine and
          // reaches the connection through the awaited task.
          if (refuseAuthorization_) {
            throw ApiException(ApiException::Kind::noCredentials, "No user pool is configured.");
          }
          // Counting makes the tokens differ (token-1, token-2), which is how a reused
          // authorization would show. The "host" value is no host here: it tells which mode was
          // asked for.
          ++authorizations_;
          co_return Json{{"Authorization", "token-" + std::to_string(authorizations_)},
                         {"host", mode == AuthorizationMode::apiKey ? "key" : "pool"}};
        },
        http_, clock ? *clock : clock_, std::move(options));
  }

  http::Client http_;
  async::SystemClock clock_;
  int authorizations_ = 0;
  bool refuseAuthorization_ = false;
};

TEST_F(RealtimeConnectionTest, SubscriptionsShareOneConnectionAndStopOnClose) {
  FakeRealtimeServer server({});
  auto connection = connect(server.endpoint());
  auto first = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  auto second = connection->subscribe(onCreate("g2"), AuthorizationMode::apiKey);
  EXPECT_EQ(nextKind(*first), Kind::started);
  EXPECT_EQ(nextKind(*second), Kind::started);
  // Both subscriptions have started and the server has still seen one connection.
  ASSERT_EQ(server.connections(), 1);
  EXPECT_EQ(server.connectionProtocol(0), "graphql-ws");
  EXPECT_NE(server.connectionUrl(0).find("/graphql/realtime?header="), std::string::npos);
  EXPECT_TRUE(server.connectionUrl(0).ends_with("&payload=e30=")) << server.connectionUrl(0);

  const auto sent = server.sent();
  // At least three messages are due: connection_init first, then one start for each subscription.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].message, Json({{"type", "connection_init"}}));
  const auto starts = server.sentOfType("start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].message["id"], first->id());
  // The second subscription asked for the API key, so each start carries its own authorization
  // even on a shared connection.
  EXPECT_EQ(starts[1].message["payload"]["extensions"]["authorization"]["host"], "key");
  // The payload's data is a string that itself holds JSON, hence the second parse.
  EXPECT_EQ(Json::parse(std::string(starts[0].message["payload"]["data"]))["variables"]["g"], "g1");

  // Events are routed by id, so this one is addressed to the second subscription alone.
  server.send(Json{{"type", "data"},
                   {"id", second->id()},
                   {"payload", {{"data", {{"onCreateMessage", {{"id", "m1"}}}}}}}}
                  .dump());
  const auto data = next(*second);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->kind, Kind::data);
  EXPECT_EQ(data->data["onCreateMessage"]["id"], "m1");

  first->close();
  EXPECT_FALSE(next(*first)) << "a closed subscription has no more events";
  waitFor([&] { return server.sentOfType("stop").size() == 1; });
  EXPECT_EQ(server.sentOfType("stop")[0].message, Json({{"id", first->id()}, {"type", "stop"}}));
  EXPECT_TRUE(connection->isConnected()) << "the other subscription still uses it";
  EXPECT_EQ(connection->openSubscriptions(), 1u);

  // Destroying the handle works like close(): a stop is sent, and with the last subscription gone
  // the connection closes too.
  second.reset();
  waitFor([&] { return !connection->isConnected(); });
  // The server's thread writes down what came in: the last stop may still be on its way.
  waitFor([&] { return server.sentOfType("stop").size() == 2u; });
  EXPECT_EQ(connection->connectionsOpened(), 1);
}

TEST_F(RealtimeConnectionTest, SubscriptionClosedWhileConnectingLeavesNoConnection) {
  FakeRealtimeServer server({});
  auto connection = connect(server.endpoint());
  // The subscription is closed before the event loop runs again, while the connection is still
  // being made.
  connection->subscribe(onCreate("g1"), AuthorizationMode::userPool)->close();
  // That something does not happen cannot be waited for, so the loop runs for a while to give an
  // unwanted handshake time to show up.
  async::runLoopFor(300ms);
  EXPECT_FALSE(connection->isConnected());
  EXPECT_TRUE(server.sentOfType("connection_init").empty());
  EXPECT_TRUE(server.sentOfType("start").empty());
}

TEST_F(RealtimeConnectionTest, DroppedConnectionReconnectsAndStartsEverySubscriptionAgain) {
  FakeRealtimeServer server({});
  auto connection = connect(server.endpoint());
  auto subscription = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  EXPECT_EQ(nextKind(*subscription), Kind::started);

  server.dropAll();
  // The acknowledgement after a drop arrives as reconnected and not as started, so a consumer can
  // tell that there was a gap.
  EXPECT_EQ(nextKind(*subscription), Kind::reconnected);
  ASSERT_EQ(server.connections(), 2);
  const auto starts = server.sentOfType("start");
  ASSERT_EQ(starts.size(), 2u);
  // Connections are numbered from 0, so this is the second one. The subscription keeps its id
  // across the reconnect, and the server can go on addressing it in the same way.
  EXPECT_EQ(starts[1].connection, 1);
  EXPECT_EQ(starts[1].message["id"], subscription->id());
  EXPECT_NE(starts[1].message["payload"]["extensions"]["authorization"]["Authorization"],
            starts[0].message["payload"]["extensions"]["authorization"]["Authorization"])
      << "each start is authorised anew";

  server.send(
      Json{{"type", "data"}, {"id", subscription->id()}, {"payload", {{"data", 1}}}}.dump());
  EXPECT_EQ(nextKind(*subscription), Kind::data);
}

TEST_F(RealtimeConnectionTest, KeepAlivesHoldTheConnectionAndAMissedOneReconnects) {
  FakeRealtimeServer server({.connectionTimeoutMs = 300, .keepAliveEvery = 60ms});
  // The watchdog's time is the test's: the clock moves only when the test moves it, and the
  // watchdog's waits end at once and are written down, so the test sees each keep-alive push the
  // deadline out again however slowly the machine runs.
  async::FakeClock clock;
  RealtimeConnection::Options options;
  std::vector<std::chrono::milliseconds> waits;
  options.sleep = [&](std::chrono::milliseconds d) -> async::Task<void> {
    // The wait for a start's acknowledgement goes through the same hook and is known by its
    // length. It has to be a real wait: cut to 1ms like the others, it could run out before the
    // server answers.
    if (d == options.startAckTimeout) {
      auto acknowledging = async::sleepFor(d);
      co_await acknowledging;
      co_return;
    }
    waits.push_back(d);
    // The short pause hands control back to the loop, so that arriving keep-alives are handled
    // between two waits.
    auto pause = async::sleepFor(1ms);
    co_await pause;
  };
  auto connection = connect(server.endpoint(), options, &clock);
  auto subscription = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  EXPECT_EQ(nextKind(*subscription), Kind::started);
  // Four times most of the window passes, and a keep-alive gives the watchdog the whole window
  // again: more than the window in all, on one connection.
  for (int i = 0; i < 4; ++i) {
    clock.advance(250ms);
    // After the advance 50ms of the 300ms window are left. A new wait of the full 300ms can
    // therefore come only from a keep-alive that arrived after the clock moved. The old waits are
    // cleared so that an earlier 300ms is not taken for it.
    waits.clear();
    waitFor([&] { return std::ranges::find(waits, 300ms) != waits.end(); });
  }
  EXPECT_EQ(server.connections(), 1) << "keep-alives came in time";

  // Without keep-alives the window runs out (a keep-alive still on its way moves it once more).
  server.silence();
  waitFor([&] {
    // The count is tested before the clock moves, so time stands still once the second connection
    // is there and its own window does not run out. Each step of 301ms is just over the window.
    if (server.connections() == 2)
      return true;
    clock.advance(301ms);
    return false;
  });
  EXPECT_EQ(nextKind(*subscription), Kind::reconnected);
  EXPECT_EQ(server.connections(), 2);
}

TEST_F(RealtimeConnectionTest, BackoffGrowsToItsCapWithJitter) {
  RealtimeConnection::Options options;
  options.backoffBase = 100ms;
  options.backoffMax = 800ms;
  double jitter = 0.999999;
  options.random = [&] { return jitter; };
  std::vector<std::chrono::milliseconds> waits;
  options.sleep = [&](std::chrono::milliseconds d) -> async::Task<void> {
    // The cap is 800ms, so no back-off wait comes near this limit.
    if (d < 5s) {  // the back-off's waits, not the watchdog's
      waits.push_back(d);
    }
    auto pause = async::sleepFor(1ms);
    co_await pause;
  };
  // Nothing listens on port 1: every attempt fails at once.
  auto connection = connect("ws://127.0.0.1:1/graphql/realtime", options);
  auto subscription = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  waitFor([&] { return waits.size() >= 6; });
  // The delay doubles from 100ms up to the cap: 100, 200, 400, 800, 800, 800. Half of it is fixed
  // and the other half is scaled by the random number, so 0.999999 gives 50 + 49.99995, cut to
  // 99ms.
  const std::vector<std::chrono::milliseconds> expected = {99ms, 199ms, 399ms, 799ms, 799ms, 799ms};
  EXPECT_EQ(std::vector(waits.begin(), waits.begin() + 6), expected);
  subscription->close();
  const std::size_t after = waits.size();
  async::runLoopFor(50ms);
  // One more wait is allowed for, since an attempt may already be under way when the subscription
  // closes.
  EXPECT_LE(waits.size(), after + 1) << "no attempts once nobody listens";

  // The random hook holds a reference to this variable, so the change reaches the existing
  // connection. With 0 only the fixed half is left: 50ms of 100ms.
  jitter = 0;
  EXPECT_EQ(connection->backoff(0), 50ms);
  // Doubling 30 times would go far past the cap, which holds the delay at 800ms, and half of that
  // is 400ms.
  EXPECT_EQ(connection->backoff(30), 400ms);
}

TEST_F(RealtimeConnectionTest, RefusalsEndTheSubscriptionWithAnError) {
  FakeRealtimeServer refusing({.refuseCode = 401});
  auto connection = connect(refusing.endpoint());
  auto refused = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  auto event = next(*refused);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, Kind::error);
  EXPECT_EQ(event->errors.at(0).message, "Refused");
  // The error is the stream's last event, and after it the stream ends.
  EXPECT_FALSE(next(*refused));
  EXPECT_EQ(refusing.connections(), 1) << "401 is not retried";

  // The same connection object is used again after the refusal. This time the authorizer fails
  // before a socket is opened, so the server's count stays at 1.
  refuseAuthorization_ = true;
  auto unauthorised = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  event = next(*unauthorised);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, Kind::error);
  EXPECT_EQ(event->errors.at(0).message, "No user pool is configured.");
  EXPECT_FALSE(next(*unauthorised));
  EXPECT_EQ(refusing.connections(), 1);

  refuseAuthorization_ = false;
  FakeRealtimeServer server({});
  auto other = connect(server.endpoint());
  auto failing = other->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  auto healthy = other->subscribe(onCreate("g2"), AuthorizationMode::userPool);
  EXPECT_EQ(nextKind(*failing), Kind::started);
  // An error that carries an id ends that subscription only. The other one and the connection
  // itself go on.
  server.send(Json{{"type", "error"},
                   {"id", failing->id()},
                   {"payload", {{"errors", {{{"errorType", "Unauthorized"}, {"message", "No"}}}}}}}
                  .dump());
  event = next(*failing);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, Kind::error);
  EXPECT_EQ(event->errors.at(0).errorType, "Unauthorized");
  EXPECT_FALSE(next(*failing));
  EXPECT_EQ(nextKind(*healthy), Kind::started);
  EXPECT_TRUE(other->isConnected());
}

TEST_F(RealtimeConnectionTest, UnacknowledgedStartEndsTheSubscription) {
  // The server accepts the connection but does not answer starts, so the acknowledgement timer of
  // 200ms is what ends the wait.
  FakeRealtimeServer server({.acknowledgeStarts = false});
  RealtimeConnection::Options options;
  options.startAckTimeout = 200ms;
  auto connection = connect(server.endpoint(), options);
  auto subscription = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  const auto event = next(*subscription);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, Kind::error);
  EXPECT_EQ(event->errors.at(0).message, "The subscription was not acknowledged in time.");
  EXPECT_FALSE(next(*subscription));
  // Written down by the server's thread, which a loaded machine may not have run yet.
  waitFor([&] { return server.sentOfType("start").size() == 1u; });
}

TEST_F(RealtimeConnectionTest, WaitersEndWhenTheStreamOrTheConnectionGoes) {
  FakeRealtimeServer server({});
  auto connection = connect(server.endpoint());
  auto subscription = connection->subscribe(onCreate("g1"), AuthorizationMode::userPool);
  EXPECT_EQ(nextKind(*subscription), Kind::started);

  // The outer optional tells whether the waiter has returned, the inner one what it got. Empty
  // outside means still waiting; set outside but empty inside means the stream ended.
  std::optional<std::optional<SubscriptionEvent>> seen;
  async::TaskScope scope("Test");
  // The lambda captures nothing and takes parameters instead: the lambda object is gone after this
  // statement, while a coroutine's parameters live in its own frame.
  scope.spawn([](GraphQLSubscription& s, auto& out) -> async::Task<void> {
    auto receiving = s.next();
    out = co_await receiving;
  }(*subscription, seen));
  // Lets the waiter reach its suspended next() before the connection is destroyed.
  async::runLoopFor(20ms);
  EXPECT_FALSE(seen);
  connection.reset();
  waitFor([&] { return seen.has_value(); });
  EXPECT_FALSE(*seen);
  // The handle outlives its connection and stays usable: it reports closed, and a further next()
  // gives the end of the stream.
  EXPECT_FALSE(subscription->isOpen());
  EXPECT_FALSE(next(*subscription));
}

}  // namespace
}  // namespace ov::cloud
