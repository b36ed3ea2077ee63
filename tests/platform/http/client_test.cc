#include "platform/http/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/http/http_error.h"
#include "tests/support/soup_test_server.h"

namespace ov::http {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using Json = nlohmann::ordered_json;

void respond(SoupServerMessage* m, unsigned status, const char* reason, const char* type,
             std::string_view body) {
  soup_server_message_set_status(m, status, reason);
  soup_server_message_set_response(m, type, SOUP_MEMORY_COPY, body.data(), body.size());
}

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/echo", [](SoupServerMessage* m) {
      SoupMessageBody* body = soup_server_message_get_request_body(m);
      auto* in = soup_server_message_get_request_headers(m);
      auto header = [in](const char* name) {
        const char* v = soup_message_headers_get_one(in, name);
        return std::string(v != nullptr ? v : "");
      };
      Json reply = {{"method", soup_server_message_get_method(m)},
                    {"body", std::string(body->data != nullptr ? body->data : "",
                                         static_cast<std::size_t>(body->length))},
                    {"contentType", header("Content-Type")},
                    {"trace", header("X-Trace")}};
      soup_message_headers_append(soup_server_message_get_response_headers(m), "X-Reply", "yes");
      respond(m, 201, "Made It", "application/json", reply.dump());
    });
    server_.handle("/latin1", [](SoupServerMessage* m) {
      respond(m, 200, nullptr, "text/plain; charset=ISO-8859-1",
              "Gr\xfc\xdf"
              "e");
    });
    server_.handle("/utf8", [](SoupServerMessage* m) {
      respond(m, 200, nullptr, "text/plain",
              "Gr\xc3\xbc\xc3\x9f"
              "e");
    });
    server_.handle("/bad-utf8", [](SoupServerMessage* m) {
      respond(m, 200, nullptr, "text/plain; charset=utf-8", "Gr\xfc");
    });
    server_.handle("/missing", [](SoupServerMessage* m) {
      respond(m, 404, "Nowhere", "text/plain", "no such thing");
    });
    server_.handle("/lines", [this](SoupServerMessage* m) {
      server_.streamChunks(m, {"al", "pha\r", "\nbeta\rgam", "ma\n\nde", "l\xc3", "\xa9ta"}, 5ms);
    });
    server_.handle("/latin1-lines", [this](SoupServerMessage* m) {
      soup_message_headers_set_content_type(soup_server_message_get_response_headers(m),
                                            "text/plain; charset=latin1", nullptr);
      server_.streamChunks(m, {"caf\xe9\n", "na\xefve"}, 5ms);
    });
    server_.handle("/stall", [this](SoupServerMessage* m) { server_.stall(m); });
    server_.handle("/moved", [this](SoupServerMessage* m) {
      soup_server_message_set_redirect(m, 302, server_.url("/utf8").c_str());
    });
    other_.handle("/landing",
                  [](SoupServerMessage* m) { respond(m, 200, nullptr, "text/plain", "ok"); });
    other_.start();
    server_.handle("/elsewhere", [this](SoupServerMessage* m) {
      soup_server_message_set_redirect(m, 307, other_.url("/landing").c_str());
    });
    server_.handle("/downgrade", [](SoupServerMessage* m) {
      soup_server_message_set_redirect(m, 302, "http://example.com/x?X-Amz-Signature=s3cr3t");
    });
    server_.handle("/half", [](SoupServerMessage* m) {
      // Headers and one line, then nothing more.
      soup_message_headers_set_encoding(soup_server_message_get_response_headers(m),
                                        SOUP_ENCODING_CHUNKED);
      soup_server_message_set_status(m, 200, nullptr);
      soup_message_body_append(soup_server_message_get_response_body(m), SOUP_MEMORY_STATIC,
                               "first\n", 6);
    });
    server_.start();
  }

  template <class T>
  T run(async::Task<T> task) {
    return runUntilComplete(std::move(task));
  }

  HttpError failure(async::Task<Response> task) {
    try {
      run(std::move(task));
    } catch (const HttpError& e) {
      return e;
    }
    ADD_FAILURE() << "no HttpError";
    return HttpError(HttpError::Kind::Network, "");
  }

  ov::testing::SoupTestServer other_;
  ov::testing::SoupTestServer server_;
  Client client_;
};

TEST_F(ClientTest, EveryMethodWithHeadersAndBodies) {
  struct Case {
    Request request;
    std::string body;
    std::string contentType;
  };
  Request post = Request::post(server_.url("/echo"));
  post.setJson(Json{{"b", 1}, {"a", "x"}});
  Request put = Request::put(server_.url("/echo"));
  put.setBody(std::string("raw\0bytes", 9), "application/octet-stream");
  std::vector<Case> cases;
  cases.push_back({Request::get(server_.url("/echo?q=1")), "", ""});
  cases.push_back({post, R"({"b":1,"a":"x"})", "application/json"});
  cases.push_back({put, std::string("raw\0bytes", 9), "application/octet-stream"});
  cases.push_back({Request::del(server_.url("/echo")), "", ""});

  for (Case& c : cases) {
    std::string method = methodName(c.request.method);
    c.request.headers.set("X-Trace", "t-" + method);
    Response r = run(client_.send(c.request));
    EXPECT_EQ(r.status, 201) << method;
    EXPECT_EQ(r.reasonPhrase, "Made It");
    EXPECT_EQ(r.headers.get("x-reply"), "yes");
    Json echoed = r.json();
    EXPECT_EQ(echoed["method"], method);
    EXPECT_EQ(echoed["body"], c.body) << method;
    EXPECT_EQ(echoed["contentType"], c.contentType) << method;
    EXPECT_EQ(echoed["trace"], "t-" + method);
  }
  EXPECT_EQ(server_.received().front().query, "q=1");
}

TEST_F(ClientTest, RedirectsAreFollowedButNeverToPlainHttpElsewhere) {
  EXPECT_EQ(run(client_.send(Request::get(server_.url("/moved")))).text(), "Grüße");

  HttpError e = failure(client_.send(Request::get(server_.url("/downgrade"))));
  EXPECT_EQ(e.kind(), HttpError::Kind::InsecureUrl);
  EXPECT_EQ(
      std::string(e.what()),
      "Refused redirect: Refused insecure URL (https required): http://example.com/x?<redacted> "
      "(GET " +
          server_.url("/downgrade") + ")");
}

TEST_F(ClientTest, AwsCredentialsDoNotFollowARedirectToAnotherOrigin) {
  // Another port on the same host is another origin too; the same address is not.
  struct Case {
    std::string path;
    bool crossOrigin;
  };
  const Case cases[] = {{"/elsewhere", true}, {"/moved", false}};
  for (const Case& c : cases) {
    Request request = Request::get(server_.url(c.path));
    request.headers = {{"X-Amz-Security-Token", "session-secret"},
                       {"x-amz-date", "20260101T000000Z"},
                       {"X-Amz-Content-Sha256", "UNSIGNED-PAYLOAD"},
                       {"Authorization", "AWS4-HMAC-SHA256 Credential=x"},
                       {"X-Trace", "kept"}};
    EXPECT_EQ(run(client_.send(std::move(request))).status, 200) << c.path;
    const auto seen = c.crossOrigin ? other_.received() : server_.received();
    ASSERT_FALSE(seen.empty()) << c.path;
    const auto& headers = seen.back().headers;
    EXPECT_EQ(headers.count("x-trace"), 1u) << c.path;
    for (const char* name :
         {"x-amz-security-token", "x-amz-date", "x-amz-content-sha256", "authorization"}) {
      EXPECT_EQ(headers.count(name), c.crossOrigin ? 0u : 1u) << c.path << " " << name;
    }
  }
}

TEST_F(ClientTest, AnErrorStatusIsAResponse) {
  Response r = run(client_.send(Request::get(server_.url("/missing"))));
  EXPECT_EQ(r.status, 404);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.reasonPhrase, "Nowhere");
  EXPECT_EQ(r.text(), "no such thing");
}

TEST_F(ClientTest, BodyTextFollowsTheCharset) {
  EXPECT_EQ(run(client_.send(Request::get(server_.url("/utf8")))).text(), "Grüße");
  Response latin = run(client_.send(Request::get(server_.url("/latin1"))));
  EXPECT_EQ(latin.body,
            "Gr\xfc\xdf"
            "e");
  EXPECT_EQ(latin.text(), "Grüße");
  Response bad = run(client_.send(Request::get(server_.url("/bad-utf8"))));
  EXPECT_THROW(bad.text(), HttpError);
}

async::Task<std::vector<std::string>> readLines(Client& client, std::string url) {
  auto opening = client.openStream(Request::get(std::move(url)));
  std::unique_ptr<ResponseStream> stream = co_await opening;
  std::vector<std::string> lines;
  for (;;) {
    auto next = stream->nextLine();
    std::optional<std::string> line = co_await next;
    if (!line)
      break;
    lines.push_back(*line);
  }
  co_return lines;
}

TEST_F(ClientTest, StreamedLinesSplitAcrossChunks) {
  EXPECT_EQ(run(readLines(client_, server_.url("/lines"))),
            (std::vector<std::string>{"alpha", "beta", "gamma", "", "del\xc3\xa9ta"}));
  EXPECT_EQ(run(readLines(client_, server_.url("/latin1-lines"))),
            (std::vector<std::string>{"café", "naïve"}));
}

TEST_F(ClientTest, IdleTimeOutPerRequestAndByDefault) {
  Request request = Request::get(server_.url("/stall"));
  request.idleTimeout = 300ms;
  HttpError e = failure(client_.send(request));
  EXPECT_EQ(e.kind(), HttpError::Kind::Timeout);
  EXPECT_STREQ(e.what(),
               ("No data received for 300 ms (GET " + server_.url("/stall") + ")").c_str());

  Client quick(Client::Options{.connectTimeout = 5s, .idleTimeout = 250ms});
  EXPECT_EQ(failure(quick.send(Request::get(server_.url("/stall")))).kind(),
            HttpError::Kind::Timeout);
  async::runLoopUntil([&] { return server_.disconnects() == 2; });
}

TEST_F(ClientTest, IdleTimeOutWhileTheBodyStalls) {
  Client quick(Client::Options{.connectTimeout = 5s, .idleTimeout = 200ms});
  auto lines = [](Client& c, std::string url) -> async::Task<std::string> {
    std::string seen;
    try {
      auto reading = readLines(c, url);
      co_await reading;
    } catch (const HttpError& e) {
      seen = e.what();
    }
    co_return seen;
  };
  EXPECT_EQ(run(lines(quick, server_.url("/half"))),
            "No data received for 200 ms (GET " + server_.url("/half") + ")");
}

// A listening socket whose accept queue is full: connection attempts hang.
class FullBacklog {
 public:
  FullBacklog() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    EXPECT_EQ(listen(listener_, 0), 0) << std::strerror(errno);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    for (int i = 0; i < 3; ++i) {
      int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      // Pending or queued, each attempt takes a place in the backlog.
      // NOLINTNEXTLINE(bugprone-unused-return-value)
      connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      fillers_.push_back(s);
    }
  }
  ~FullBacklog() {
    for (int s : fillers_)
      close(s);
    close(listener_);
  }
  std::string url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

 private:
  int listener_;
  int port_;
  std::vector<int> fillers_;
};

TEST_F(ClientTest, ConnectTimeOutPerRequestAndByDefault) {
  FullBacklog unreachable;
  Request request = Request::get(unreachable.url("/x"));
  request.connectTimeout = 200ms;
  HttpError e = failure(client_.send(request));
  EXPECT_EQ(e.kind(), HttpError::Kind::Timeout);
  EXPECT_STREQ(e.what(),
               ("Connection timed out after 200 ms (GET " + unreachable.url("/x") + ")").c_str());

  Client quick(Client::Options{.connectTimeout = 100ms, .idleTimeout = 10s});
  EXPECT_EQ(failure(quick.send(Request::get(unreachable.url("/y")))).kind(),
            HttpError::Kind::Timeout);
}

TEST_F(ClientTest, AbortEndsTheRequestAndTheServerSeesItGo) {
  Request request = Request::get(server_.url("/stall"));
  request.abortSignal = async::Cancellable::create();
  std::string outcome;
  async::TaskScope scope("test");
  scope.spawn([](Client& c, Request r, std::string& out) -> async::Task<void> {
    try {
      auto sending = c.send(std::move(r));
      co_await sending;
      out = "answered";
    } catch (const HttpError& e) {
      out = std::string(e.kind() == HttpError::Kind::Aborted ? "aborted: " : "other: ") + e.what();
    }
  }(client_, request, outcome));
  // Aborted while the server holds the request.
  async::runLoopUntil([&] { return server_.requestCount("/stall") == 1; });
  request.abortSignal.cancel();
  async::runLoopUntil([&] { return !outcome.empty(); });
  EXPECT_EQ(outcome, "aborted: Request aborted (GET " + server_.url("/stall") + ")");
  async::runLoopUntil([&] { return server_.disconnects() == 1; });

  // Already aborted: nothing reaches the server.
  Request late = Request::get(server_.url("/echo"));
  late.abortSignal = async::Cancellable::create();
  late.abortSignal.cancel();
  EXPECT_EQ(failure(client_.send(late)).kind(), HttpError::Kind::Aborted);
  EXPECT_EQ(server_.requestCount("/echo"), 0);
}

TEST_F(ClientTest, ErrorTextsNeverCarryTheQueryStringOrTheAuthorizationHeader) {
  const std::string query =
      "?X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AKIAEXAMPLE"
      "&X-Amz-Signature=d3adb33fcafe";
  Request stalled = Request::get(server_.url("/stall" + query));
  stalled.headers.set("Authorization", "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.c2ln");
  stalled.idleTimeout = 100ms;

  // A closed port: connection refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << std::strerror(errno);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  close(s);
  Request refused = Request::put(closed + "/k.json" + query);
  refused.headers.set("Authorization", "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4In0.c2ln");

  const std::pair<Request, std::string> cases[] = {
      {stalled, "(GET " + server_.url("/stall?<redacted>") + ")"},
      {refused, "(PUT " + closed + "/k.json?<redacted>)"},
      {Request::get("http://example.com/k.json" + query), "http://example.com/k.json?<redacted>"},
  };
  for (const auto& [request, tail] : cases) {
    std::string what = failure(client_.send(request)).what();
    EXPECT_TRUE(what.ends_with(tail)) << what;
    for (const char* secret : {"AKIAEXAMPLE", "d3adb33fcafe", "AWS4", "eyJ", "Bearer"}) {
      EXPECT_EQ(what.find(secret), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace ov::http
