#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"
#include "platform/json/json_text.h"

namespace ov::cloud {

class RealtimeConnection;

struct SubscriptionEvent {
  enum class Kind {
    started,      // the service acknowledged the subscription
    data,         // an event: `data` (null when absent), and `errors` the service added
    error,        // the service refused or ended the subscription: `errors`; the stream ends
    reconnected,  // live again after a lost connection: events in between may have been missed
  };
  Kind kind = Kind::data;
  json::Json data;
  std::vector<GraphQLResponseError> errors;
};

// A live GraphQL subscription as a stream of events, on the process's shared real-time connection:
//
//   std::unique_ptr<GraphQLSubscription> messages = cloud.api().subscribe(request);
//   for (;;) {
//     auto receiving = messages->next();
//     std::optional<SubscriptionEvent> event = co_await receiving;
//     if (!event) break;                       // ended
//     ...
//   }
//
// Closing or destroying it stops the subscription on the server. One task waits at a time.
class GraphQLSubscription {
 public:
  ~GraphQLSubscription();
  GraphQLSubscription(const GraphQLSubscription&) = delete;
  GraphQLSubscription& operator=(const GraphQLSubscription&) = delete;

  // The next event; nullopt once the stream has ended (closed, refused, completed by the server,
  // or its connection gone) and every event before that was read.
  async::Task<std::optional<SubscriptionEvent>> next();
  // Stops the subscription; a waiting next() and every later one answer nullopt.
  void close();
  bool isOpen() const { return connection_ != nullptr; }
  const std::string& id() const { return id_; }

  class NextAwaiter;

 private:
  friend class RealtimeConnection;
  GraphQLSubscription(RealtimeConnection* connection, std::string id);
  void deliver(SubscriptionEvent event);
  // The connection lets go: no events after those queued.
  void end();
  void wakeWaiter();

  RealtimeConnection* connection_;
  std::string id_;
  std::deque<SubscriptionEvent> events_;
  NextAwaiter* waiter_ = nullptr;
};

}  // namespace ov::cloud
