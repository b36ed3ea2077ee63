#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/json/json_text.h"
#include "tests/support/soup_test_server.h"

namespace ov::testing {

// The API's real-time endpoint faked: acknowledges connection_init with `connectionTimeoutMs`,
// sends "ka" every `keepAliveEvery` (none when 0), answers start with start_ack and stop with
// complete (or refuses every connection). The test reads what clients sent and drops or silences
// connections.
class FakeRealtimeServer {
 public:
  struct Behaviour {
    int connectionTimeoutMs = 300'000;
    std::chrono::milliseconds keepAliveEvery{0};
    int refuseCode = 0;  // answers connection_init with connection_error of this code
    bool acknowledgeStarts = true;
  };

  explicit FakeRealtimeServer(Behaviour behaviour);
  ~FakeRealtimeServer();

  std::string endpoint() const { return server_.wsUrl("/graphql/realtime"); }

  // Connections in the order they were opened.
  int connections() const;
  std::string connectionUrl(int index) const;
  std::string connectionProtocol(int index) const;
  // Messages clients sent, with the index of their connection.
  struct Sent {
    int connection;
    json::Json message;
  };
  std::vector<Sent> sent() const;
  std::vector<Sent> sentOfType(const std::string& type) const;

  // Sends `text` on connection `index` (the latest when -1).
  void send(const std::string& text, int index = -1);
  // Closes every open connection from the server's side.
  void dropAll();
  // No more keep-alives on any connection.
  void silence();

 private:
  struct Connection;
  void accept(SoupWebsocketConnection* socket);
  void keepAlive(std::shared_ptr<Connection> connection);

  Behaviour behaviour_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Connection>> connections_;
  std::vector<Sent> sent_;
  std::atomic<bool> silenced_{false};
  SoupTestServer server_;  // last: its thread stops before the state it reaches goes
};

}  // namespace ov::testing
