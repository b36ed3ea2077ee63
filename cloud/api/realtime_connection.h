#pragma once

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_subscription.h"
#include "cloud/api/realtime_message.h"
#include "platform/async/clock.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/http/client.h"
#include "platform/json/json_text.h"

namespace ov::cloud {

// The one WebSocket to the API's real-time endpoint that every subscription of the process shares.
// It opens with the first subscription and closes with the last one. connection_init waits for
// connection_ack, whose time-out bounds the wait for each keep-alive; a missed keep-alive or a
// lost connection reconnects after a jittered exponential back-off and starts every open
// subscription again, which then hears `reconnected`. A start the service does not acknowledge in
// time ends that subscription with an error. A connection_error with code 400, 401 or
// 403, or an authorisation that cannot be had, ends every subscription with an error.
class RealtimeConnection {
 public:
  // The header object of a mode (RealtimeAuthorization); throws when the mode has no credentials.
  using Authorizer = std::function<async::Task<json::Json>(AuthorizationMode mode)>;

  struct Options {
    std::chrono::milliseconds connectionAckTimeout{15'000};
    std::chrono::milliseconds startAckTimeout{15'000};
    std::chrono::milliseconds backoffBase{1'000};
    std::chrono::milliseconds backoffMax{5'000};
    // Waits of the back-off and the keep-alive watchdog; sleepFor unless replaced.
    std::function<async::Task<void>(std::chrono::milliseconds)> sleep;
    // Jitter in [0, 1); a secure random number unless replaced.
    std::function<double()> random;
  };

  RealtimeConnection(std::string endpoint, Authorizer authorizer, http::Client& http,
                     async::Clock& clock, Options options);
  ~RealtimeConnection();
  RealtimeConnection(const RealtimeConnection&) = delete;
  RealtimeConnection& operator=(const RealtimeConnection&) = delete;

  std::unique_ptr<GraphQLSubscription> subscribe(GraphQLRequest request, AuthorizationMode mode);

  // The wait before reconnect attempt `attempt` (0 first).
  std::chrono::milliseconds backoff(int attempt) const;

  bool isConnected() const { return socket_ != nullptr && acknowledged_; }
  int connectionsOpened() const { return opened_; }
  std::size_t openSubscriptions() const { return entries_.size(); }

 private:
  friend class GraphQLSubscription;
  struct Entry {
    GraphQLSubscription* stream;
    GraphQLRequest request;
    AuthorizationMode mode;
    bool startSent = false;   // on the current socket
    bool startAcked = false;  // on the current socket
    bool started = false;     // acknowledged at least once
  };
  class Refusal;

  void stop(const std::string& id);
  Entry* find(const std::string& id);
  void finish(const std::string& id, std::optional<SubscriptionEvent> last);
  void failAll(const std::string& message);
  void ensureRunning();
  async::Task<void> run();
  async::Task<void> session(bool& acknowledged);
  async::Task<void> start(std::string id, int session);
  void handle(const RealtimeMessage& message);
  async::Task<void> watch(http::WebSocket& socket);

  std::string endpoint_;
  Authorizer authorizer_;
  http::Client& http_;
  async::Clock& clock_;
  Options options_;
  std::list<Entry> entries_;
  http::WebSocket* socket_ = nullptr;
  bool acknowledged_ = false;
  bool running_ = false;
  bool closedWhenIdle_ = false;
  int session_ = 0;
  int opened_ = 0;
  std::chrono::milliseconds keepAliveWindow_{RealtimeMessage::kDefaultConnectionTimeout};
  async::Clock::MonotonicTime deadline_{};
  async::TaskScope scope_{"Realtime"};
};

}  // namespace ov::cloud
