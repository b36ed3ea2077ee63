#pragma once

// HTTP client on libsoup-3, awaited from ov::async tasks.
//
//   ov::http::Client client;                       // one per service, injected
//   auto request = ov::http::Request::post(url);
//   request.headers.set("Authorization", token);
//   request.setJson({{"query", q}});
//   auto sending = client.send(std::move(request));
//   ov::http::Response response = co_await sending;
//   if (!response.ok()) ...; auto doc = response.json();
//
//   auto opening = client.openStream(ov::http::Request::get(url));   // line by line
//   std::unique_ptr<ov::http::ResponseStream> stream = co_await opening;
//   for (;;) {
//     auto next = stream->nextLine();
//     std::optional<std::string> line = co_await next;
//     if (!line) break;
//   }
//
// Any status is a Response; only a request without an answer throws HttpError (never with the
// URL's query string or a header value in its text). Cancelling the awaiting task cancels the
// request on the wire. URLs must be https (wss) unless the host is loopback.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/gobject_ptr.h"
#include "platform/async/task.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/response_stream.h"
#include "platform/http/web_socket.h"

typedef struct _SoupSession SoupSession;

namespace ov::http {

class Client {
 public:
  struct Options {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds idleTimeout{std::chrono::seconds(60)};
  };

  Client();
  explicit Client(Options options);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The whole response body in memory.
  async::Task<Response> send(Request request);
  // Returns once the status and headers are in; the body is then read from the stream.
  async::Task<std::unique_ptr<ResponseStream>> openStream(Request request);
  // Opens a WebSocket (ws/wss URL) offering `protocols`; the server's choice is protocol().
  async::Task<std::unique_ptr<WebSocket>> connectWebSocket(std::string url,
                                                           std::vector<std::string> protocols,
                                                           Headers headers = {});

  const Options& options() const { return options_; }

 private:
  Options options_;
  async::GObjectPtr<SoupSession> session_;
};

}  // namespace ov::http
