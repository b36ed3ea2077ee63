/*
 * Runs RuraRivaService against a local HTTP server and checks both the requests it sends and what
 * it makes of the replies. The fixture registers its handlers, starts the server and then builds
 * the service on that server's URL. The /chat handler picks its reply from words in the request
 * body, so a test chooses a failure by the message it sends. Coroutines are run to their end by
 * runUntilComplete, and last() then reads the newest request the server recorded.
 */
#include "app/twin_chat/rura_riva_service.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include "app/twin_chat/rura_riva_exception.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/http_error.h"
#include "platform/json/type_error.h"
#include "tests/app/twin_chat/chat_test_answers.h"
#include "tests/support/soup_test_server.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::respond;
using namespace std::chrono_literals;

// Sends the lines as a chunked body and then, unless `finish`, keeps the answer open.
void streamOpen(SoupServerMessage* m, const std::string& lines) {
  // A chunked body announces no length, so the client learns of its end only when a handler calls
  // soup_message_body_complete.
  soup_message_headers_set_encoding(soup_server_message_get_response_headers(m),
                                    SOUP_ENCODING_CHUNKED);
  soup_server_message_set_status(m, 200, nullptr);
  // SOUP_MEMORY_COPY gives libsoup its own copy: `lines` is usually a temporary that is gone
  // before the bytes are written out.
  soup_message_body_append(soup_server_message_get_response_body(m), SOUP_MEMORY_COPY, lines.data(),
                           lines.size());
}

TEST(RuraRivaBaseUrlTest, ComesFromTheConfigurationsCustomSection) {
  // A null `base` is expected when the section is absent or no object, when the value is no
  // string, when plain http names another host, and when the text is no JSON; none of these may
  // throw. All trailing slashes go but the path stays: "/v1///" becomes "/v1".
  struct Case {
    const char* document;
    std::optional<std::string> base;
  } cases[] = {
      {R"({"custom": {"ruraRivaUrl": "https://chat.example.com/v1///"}})",
       "https://chat.example.com/v1"},
      {R"({"custom": {"ruraRivaUrl": "http://127.0.0.1:47350/"}})", "http://127.0.0.1:47350"},
      {R"({"auth": {}})", std::nullopt},
      {R"({"custom": "x"})", std::nullopt},
      {R"({"custom": {"ruraRivaUrl": 3}})", std::nullopt},
      {R"({"custom": {"ruraRivaUrl": "http://chat.example.com/"}})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RuraRivaService::baseUrlFrom(c.document), c.base) << c.document;
}

TEST(RuraRivaBaseUrlTest, AnInstallationsOwnAddressComesFirst) {
  const char* const document = R"({"custom": {"ruraRivaUrl": "https://chat.example.com/"}})";
  EXPECT_EQ(RuraRivaService::baseUrlFrom(document, "http://127.0.0.1:51234//"),
            "http://127.0.0.1:51234");
  EXPECT_EQ(RuraRivaService::baseUrlFrom(document, std::nullopt), "https://chat.example.com");
  EXPECT_EQ(RuraRivaService::baseUrlFrom("{}", "https://own.example.org/chat"),
            "https://own.example.org/chat");
  // A refused address of its own gives no base at all; there is no falling back to the document's
  // valid https address.
  EXPECT_EQ(RuraRivaService::baseUrlFrom(document, "http://own.example.org"), std::nullopt)
      << "plain http only to this machine";
}

class RuraRivaServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/status", [](SoupServerMessage* m) {
      respond(m, 200, R"({"practitioner": true, "usage": {"deep": {"used": 1, "limit": 3}}})");
    });
    server_.handle("/consent", [](SoupServerMessage* m) { respond(m, 200, "{}"); });
    server_.handle("/feedback", [](SoupServerMessage* m) { respond(m, 200, "{}"); });
    server_.handle("/sessions", [](SoupServerMessage* m) {
      // g_uri_get_query returns null when there is no query, and a std::string must not be built
      // from null.
      std::string query = g_uri_get_query(soup_server_message_get_uri(m)) ?: "";
      bool pinned = query.find("pinned") != std::string::npos;
      // The older session comes first in the answer, so a test can tell the client's own sorting
      // from the server's order.
      respond(m, 200,
              Json{{"sessions", Json::array({
                                    {{"sessionId", "old"},
                                     {"updatedAt", "2026-01-01T00:00:00Z"},
                                     {"pinned", pinned}},
                                    {{"sessionId", "new"}, {"updatedAt", "2026-02-01T00:00:00Z"}},
                                })}}
                  .dump());
    });
    // Registered under the decoded path, which the encoded request /sessions/a%2Fb%3Fc%23d has to
    // reach.
    server_.handle("/sessions/a/b?c#d", [](SoupServerMessage* m) {
      respond(m, 200, R"({"turns": [{"user": "q", "assistant": "a"}]})");
    });
    // The words are searched for in the whole body, not just the message, and the first match in
    // this order wins. A new test's ids or panel name must therefore not contain one of them by
    // accident.
    server_.handle("/chat", [this](SoupServerMessage* m) {
      SoupMessageBody* request = soup_server_message_get_request_body(m);
      std::string body(request->data != nullptr ? request->data : "",
                       static_cast<std::size_t>(request->length));
      if (body.find("refuse") != std::string::npos) {
        respond(m, 403, R"({"code": "consent_required", "consent": {"version": "v7"}})");
      } else if (body.find("list") != std::string::npos) {
        // The second line is valid JSON but an array, not an object, so reading fails on its type
        // after one good event.
        streamOpen(m, "{\"type\":\"start\"}\n[1]\n");
        soup_message_body_complete(soup_server_message_get_response_body(m));
      } else if (body.find("stall") != std::string::npos) {
        // The body is left incomplete on purpose: the client gets one event and then waits for a
        // line that doesn't come.
        streamOpen(m, "{\"type\":\"start\",\"sessionId\":\"s1\"}\n");
      } else if (body.find("slow") != std::string::npos) {
        server_.stall(m);
      } else {
        // Covers the line endings a reader must cope with: a CRLF, an empty line, a line of
        // blanks, and a last line with no newline that still has to be delivered when the body
        // ends.
        streamOpen(m,
                   "{\"type\":\"start\",\"sessionId\":\"s1\"}\r\n\n   \n"
                   "{\"type\":\"text\",\"text\":\"Hi\"}");
        soup_message_body_complete(soup_server_message_get_response_body(m));
      }
    });
    server_.start();
    service_ = std::make_unique<RuraRivaService>(RuraRivaService::Dependencies{
        .baseUrl = server_.url(""),
        .idToken = []() -> async::Task<std::string> { co_return "id-token-1"; },
        .appVersion = "2.1.0+42",
        .clock = &clock_,
        .zoneId = "UTC",
        .limits = {.request = 2s, .headers = 300ms, .lineIdle = 300ms},
    });
  }

  // Call it only after a request has arrived, since back() on an empty list is undefined.
  testing::SoupTestServer::Received last() const { return server_.received().back(); }

  std::vector<ChatEvent> readAll(ChatStream& stream) {
    // The stream is passed as a parameter because parameters are kept in the coroutine's frame,
    // while captures would stay in the lambda object. An exception from next() leaves through
    // here, and the events read so far are lost with it.
    return runUntilComplete([](ChatStream& s) -> async::Task<std::vector<ChatEvent>> {
      std::vector<ChatEvent> events;
      for (;;) {
        auto next = s.next();
        std::optional<ChatEvent> event = co_await next;
        if (!event)
          break;
        events.push_back(std::move(*event));
      }
      co_return events;
    }(stream));
  }

  // Members are destroyed in reverse order, so the service goes before the clock it was given by
  // address and before the server it talks to.
  testing::SoupTestServer server_;
  async::FakeClock clock_;
  std::unique_ptr<RuraRivaService> service_;
};

TEST_F(RuraRivaServiceTest, StatusQueryAndHeaders) {
  ChatStatus status = runUntilComplete(service_->status());
  EXPECT_TRUE(status.practitioner);
  EXPECT_EQ(last().path, "/status");
  EXPECT_EQ(last().query, "");
  EXPECT_EQ(last().headers["authorization"], "Bearer id-token-1");
  EXPECT_EQ(last().headers["content-type"], "application/json");
  runUntilComplete(service_->status("de", "g 1"));
  // Without arguments the query above is empty, with no blank keys; here the space must become
  // %20, not "+".
  EXPECT_EQ(last().query, "lang=de&custID=g%201");
}

TEST_F(RuraRivaServiceTest, AcceptedConsentWithoutAnswerIsTheSentVersion) {
  ChatConsent consent = runUntilComplete(service_->acceptConsent("v4", "de"));
  // The server answers "{}", so the version can only come from the argument. The language is not
  // carried over in the same way: "de" was sent, yet the result says "en".
  EXPECT_EQ(consent.version, "v4");
  EXPECT_TRUE(consent.accepted);
  EXPECT_EQ(consent.lang, "en");
  EXPECT_EQ(last().body,
            R"({"version":"v4","lang":"de","platform":"linux","appVersion":"2.1.0+42"})");
}

TEST_F(RuraRivaServiceTest, RatingBodies) {
  // A missing rating is still sent, as null, while a comment of blanks is trimmed to nothing and
  // its key left out.
  runUntilComplete(service_->rate("g1", "s1", "t1", std::nullopt, "   "));
  EXPECT_EQ(last().body, R"({"custID":"g1","sessionId":"s1","turnId":"t1","rating":null})");
  runUntilComplete(service_->rate("g1", "s1", "t1", "down", "  misread my result "));
  EXPECT_EQ(Json::parse(last().body)["comment"], "misread my result");
}

TEST_F(RuraRivaServiceTest, SessionsSearchAndOrder) {
  // A search of blanks counts as no search: no "q" is sent and the sessions are sorted by date.
  // With a real search, the order received is kept.
  std::vector<ChatSession> sessions = runUntilComplete(service_->sessions("g1", "  "));
  EXPECT_EQ(last().query, "custID=g1");
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].sessionId, "new");  // newest first
  sessions = runUntilComplete(service_->sessions("g1", " pinned "));
  EXPECT_EQ(last().query, "custID=g1&q=pinned");
  EXPECT_EQ(sessions[0].sessionId, "old");  // the server's order
}

TEST_F(RuraRivaServiceTest, SessionIdIsOnePathSegment) {
  // Left unencoded, "/" would split the id into two segments, "?" would start the query and "#"
  // would cut off the rest.
  EXPECT_EQ(service_->uri(RuraRivaService::sessionPath("a/b?c#d"), {{"custID", "g1"}}),
            server_.url("/sessions/a%2Fb%3Fc%23d?custID=g1"));
  std::vector<ChatTurn> turns = runUntilComplete(service_->turns("g1", "a/b?c#d"));
  // The server reads the path decoded: "?" and "#" stayed in it, the query is ours alone.
  EXPECT_EQ(last().path, "/sessions/a/b?c#d");
  EXPECT_EQ(last().query, "custID=g1");
  ASSERT_EQ(turns.size(), 1u);
  EXPECT_EQ(turns[0].assistant, "a");
}

TEST_F(RuraRivaServiceTest, StreamSkipsBlankLines) {
  auto stream = service_->send({.custID = "g1", .lang = "en", .message = "Hello"});
  EXPECT_EQ(server_.requestCount("/chat"), 0);  // nothing until read
  std::vector<ChatEvent> events = readAll(*stream);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].sessionId(), "s1");
  EXPECT_EQ(events[1].text(), "Hi");
  EXPECT_EQ(last().body, R"({"custID":"g1","message":"Hello","lang":"en"})");
  EXPECT_EQ(last().headers["authorization"], "Bearer id-token-1");

  auto more = service_->send({.continueAnswer = true,
                              .custID = "g1",
                              .deep = true,
                              .lang = "de",
                              .message = "Continue",
                              .panel = "fitness",
                              .sessionId = "s1"});
  // Reading is what sends the request, so the events are dropped but the call is needed before
  // last().
  readAll(*more);
  // When continuing, the message is left out although "Continue" was given. The first body shows
  // that an unset session, panel, deep or continue adds no key.
  EXPECT_EQ(
      last().body,
      R"({"custID":"g1","continue":true,"sessionId":"s1","panel":"fitness","lang":"de","deep":true})");
}

TEST_F(RuraRivaServiceTest, StreamFailures) {
  auto refused = service_->send({.custID = "g1", .lang = "en", .message = "refuse"});
  try {
    readAll(*refused);
    ADD_FAILURE() << "no refusal";
  } catch (const RuraRivaException& error) {
    EXPECT_EQ(error.status(), 403);
    // An ASSERT, because the next line dereferences the consent.
    ASSERT_TRUE(error.consent());
    EXPECT_EQ(error.consent()->version, "v7");
  }
  auto list = service_->send({.custID = "g1", .lang = "en", .message = "list"});
  EXPECT_THROW(readAll(*list), json::TypeError);
}

TEST_F(RuraRivaServiceTest, TimeLimits) {
  struct Case {
    const char* message;
    std::size_t eventsFirst;
  } cases[] = {{"stall", 1}, {"slow", 0}};
  for (const Case& c : cases) {
    auto stream = service_->send({.custID = "g1", .lang = "en", .message = c.message});
    std::size_t seen = 0;
    try {
      // The count is kept outside the coroutine so that it survives the time-out; readAll would
      // lose its events. For "stall" it must be 1, for "slow" 0.
      runUntilComplete([](ChatStream& s, std::size_t& n) -> async::Task<void> {
        for (;;) {
          auto next = s.next();
          std::optional<ChatEvent> event = co_await next;
          if (!event)
            break;
          ++n;
        }
      }(*stream, seen));
      ADD_FAILURE() << c.message << ": no time-out";
    } catch (const http::HttpError& error) {
      EXPECT_EQ(error.kind(), http::HttpError::Kind::Timeout) << c.message << ": " << error.what();
    }
    EXPECT_EQ(seen, c.eventsFirst) << c.message;
  }
}

}  // namespace
}  // namespace ov
