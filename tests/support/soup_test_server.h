#pragma once

#include <libsoup/soup.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ov::testing {

// A libsoup HTTP/WebSocket server on 127.0.0.1 with its own thread and main context, so it
// answers while the test's loop is busy and a stalled answer never blocks the client.
// Register handlers before start(); they run on the server thread. WebSocket connections stay
// open until the server stops.
class SoupTestServer {
 public:
  using Handler = std::function<void(SoupServerMessage* message)>;
  using WebSocketHandler = std::function<void(SoupWebsocketConnection* connection)>;

  // What the server saw of one request (the body only when it was accumulated).
  struct Received {
    std::string method;
    std::string path;
    std::string query;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
  };

  SoupTestServer() = default;
  ~SoupTestServer();
  SoupTestServer(const SoupTestServer&) = delete;
  SoupTestServer& operator=(const SoupTestServer&) = delete;

  // Called once the whole body is in (unless an early handler turned accumulation off).
  void handle(const std::string& path, Handler handler);
  // Called once the headers are in, before the body: to stream or hash a large body.
  void handleEarly(const std::string& path, Handler handler);
  void handleWebSocket(const std::string& path, std::vector<std::string> protocols,
                       WebSocketHandler handler);
  void start();

  std::uint16_t port() const { return port_; }
  std::string url(std::string_view pathAndQuery) const;
  std::string wsUrl(std::string_view pathAndQuery) const;

  // Runs `fn` on the server thread after `delay`.
  void later(std::chrono::milliseconds delay, std::function<void()> fn);
  // Pauses `message` and never answers it; a client that closes the connection is counted in
  // disconnects(). Server thread only.
  void stall(SoupServerMessage* message);

  std::vector<Received> received() const;
  int requestCount(std::string_view path) const;
  // Stalled requests whose client went away.
  int disconnects() const;

  // Sends `chunks` as a chunked body, one every `interval`. Server thread only.
  void streamChunks(SoupServerMessage* message, std::vector<std::string> chunks,
                    std::chrono::milliseconds interval);

 private:
  void run();
  void record(SoupServerMessage* message);
  static void onRequest(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                        gpointer self);

  struct Route {
    std::string path;
    Handler early;
    Handler handler;
  };
  struct SocketRoute {
    SoupTestServer* server;
    std::string path;
    std::vector<std::string> protocols;
    WebSocketHandler handler;
  };

  std::vector<Route> routes_;
  std::vector<SocketRoute> socketRoutes_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  SoupServer* server_ = nullptr;
  std::uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::vector<Received> received_;
  int disconnects_ = 0;
  std::vector<GObject*> sockets_;  // kept open until the server stops
};

}  // namespace ov::testing
