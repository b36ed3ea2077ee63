/*
 * Runs GarminService against a local HTTP server and checks the requests it sends and how it reads
 * the answers. A test sets the fixture's status and body fields, makes a call through service(),
 * and the server's handlers answer from those fields. The calls are coroutines, so
 * runUntilComplete drives each one to its result or rethrows its exception. The last tests also
 * cover the static helpers for encoding, base URLs and the allow list, which need no server.
 */
#include "app/watch_link/garmin_service.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <atomic>

#include "platform/async/run_until_complete.h"
#include "platform/http/http_error.h"
#include "platform/json/type_error.h"
#include "tests/support/soup_test_server.h"

namespace ov {
namespace {

using async::runUntilComplete;
using namespace std::chrono_literals;

void respond(SoupServerMessage* m, int status, std::string_view body) {
  // A null reason phrase lets libsoup use the standard one for the status.
  soup_server_message_set_status(m, status, nullptr);
  // SOUP_MEMORY_COPY makes libsoup take its own copy, so the body's storage need not outlive this
  // call.
  soup_server_message_set_response(m, "application/json", SOUP_MEMORY_COPY, body.data(),
                                   body.size());
}

class GarminServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The handlers capture the fixture and read its fields when a request arrives, so a test can
    // change the answer between two calls.
    server_.handle("/v1/me/watch-accounts", [this](SoupServerMessage* m) {
      if (stallAccounts_)
        server_.stall(m);
      else
        respond(m, accountsStatus_, accountsBody_);
    });
    server_.handle("/v1/devices/pair/start",
                   [this](SoupServerMessage* m) { respond(m, pairStatus_, pairBody_); });
    server_.handle("/v1/devices/link/approve",
                   [](SoupServerMessage* m) { respond(m, 200, R"({"account": "Mine"})"); });
    server_.handle("/v1/me/devices/w1",
                   [this](SoupServerMessage* m) { respond(m, revokeStatus_, ""); });
    server_.start();
  }

  // Returns a new service by value that borrows http_. In runUntilComplete(service().call()) the
  // temporary lives until the full expression ends, so it outlasts the coroutine that uses it.
  GarminService service(std::chrono::milliseconds timeout = 15s) {
    return GarminService({.baseUrl = server_.url("/v1"),
                          .idToken = []() -> async::Task<std::string> { co_return "id.token"; },
                          .http = &http_,
                          .timeout = timeout});
  }

  std::atomic<bool> stallAccounts_ = false;
  int accountsStatus_ = 200;
  std::string accountsBody_;
  int pairStatus_ = 200;
  std::string pairBody_;
  int revokeStatus_ = 200;
  http::Client http_;
  // Declared last, so it is destroyed first, before the fields its handlers read.
  testing::SoupTestServer server_;
};

// Uses the default empty bodies with status 200: a list can be empty, but a pairing answer must
// carry a code.
TEST_F(GarminServiceTest, EmptyAnswerIsAnEmptyListButNoPairingCode) {
  EXPECT_TRUE(runUntilComplete(service().watchAccounts()).empty());
  EXPECT_THROW(runUntilComplete(service().startPairing("g1")), json::TypeError);
  const auto seen = server_.received();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().headers.at("authorization"), "Bearer id.token");
  EXPECT_EQ(seen.front().headers.at("content-type"), "application/json");
  EXPECT_EQ(seen.back().body, R"({"custID":"g1"})");
}

TEST_F(GarminServiceTest, AccountsWithTheirFallbacks) {
  // g1 has null reports, so it cannot pair, and its "soon" is no date, so lastUsedAt stays empty
  // instead of failing the list.
  accountsBody_ = R"({"accounts": [
      {"custID": "g1", "label": null, "reports": null, "devices": [
        {"device_id": "w1", "created_at": "2026-03-05T10:00:00Z", "last_used_at": "soon"}]},
      {"custID": "g2", "label": "Chip", "gender": "female", "reports": ["Hormone"]}]})";
  const auto accounts = runUntilComplete(service().watchAccounts());
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].label, "DNA account");
  EXPECT_FALSE(accounts[0].canPair());
  ASSERT_EQ(accounts[0].devices.size(), 1u);
  EXPECT_EQ(accounts[0].devices[0].label, "Garmin watch");
  EXPECT_TRUE(accounts[0].devices[0].createdAt);
  EXPECT_FALSE(accounts[0].devices[0].lastUsedAt);
  EXPECT_EQ(accounts[1].gender, "female");
  EXPECT_TRUE(accounts[1].canPair());

  // One account without a custID fails the whole call, as does a top-level array.
  accountsBody_ = R"({"accounts": [{"label": "no id"}]})";
  EXPECT_THROW(runUntilComplete(service().watchAccounts()), json::TypeError);
  accountsBody_ = "[]";
  EXPECT_THROW(runUntilComplete(service().watchAccounts()), json::TypeError);
}

TEST_F(GarminServiceTest, ErrorAnswersCarryTheirText) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  } cases[] = {
      {503, R"({"error": 42})", "42"},
      {409, R"({"error": "No reports"})", "No reports"},
      {500, "", "Request failed"},
      {502, "<html><body>Bad Gateway</body></html>", "Request failed"},
      {504, R"(["error"])", "Request failed"},
      {201, R"({"code": "ABCD1234", "expires_in": 600})", "Request failed"},
  };
  for (const Case& c : cases) {
    pairStatus_ = c.status;
    pairBody_ = c.body;
    try {
      runUntilComplete(service().startPairing("g1"));
      ADD_FAILURE() << c.body;
    } catch (const GarminApiException& error) {
      EXPECT_EQ(error.statusCode(), c.status);
      EXPECT_STREQ(error.what(), c.message);
    }
  }
  // pairBody_ still holds the last case's code, so only the status decides between failure and
  // success here.
  pairStatus_ = 200;
  const PairingCode code = runUntilComplete(service().startPairing("g1"));
  EXPECT_EQ(code.code, "ABCD1234");
  EXPECT_EQ(code.expiresIn, 600);
}

TEST_F(GarminServiceTest, RemovalEncodesTheGenomeAndTreats204AsFailure) {
  runUntilComplete(service().revokeDevice("a b&c", "w1"));
  // Form encoding: the blank becomes "+" and "&" becomes %26, so it cannot split the query.
  EXPECT_EQ(server_.received().back().query, "custID=a+b%26c");
  revokeStatus_ = 204;
  try {
    runUntilComplete(service().revokeDevice("g1", "w1"));
    ADD_FAILURE();
  } catch (const GarminApiException& error) {
    EXPECT_STREQ(error.what(), "Request failed");
  }
  EXPECT_EQ(runUntilComplete(service().approveLink("g1", "1234")), "Mine");
}

TEST(GarminEncodingTest, PathComponentsAndQueryValues) {
  EXPECT_EQ(GarminService::encodePathComponent("a/b c"), "a%2Fb%20c");
  EXPECT_EQ(GarminService::encodePathComponent("w-1_x.y~!*'()"), "w-1_x.y~!*'()");
  // A literal "+" must become %2B, since a bare one stands for a blank in a query; in a path a
  // blank is %20.
  EXPECT_EQ(GarminService::encodeQueryValue("a b/c+d"), "a+b%2Fc%2Bd");
  EXPECT_EQ(GarminService::baseUrlFor("watch.example.com"), "https://watch.example.com/v1");
  // The loopback address with a port gets plain http, where the host name above gets https.
  EXPECT_EQ(GarminService::baseUrlFor("127.0.0.1:47380"), "http://127.0.0.1:47380/v1");
}

TEST(GarminAllowListTest, TrimmedLowerCaseAddresses) {
  const settings::EmailAllowList list({"tester@orvanta.example"});
  EXPECT_TRUE(GarminService::isEnabledFor("  Tester@Orvanta.Example ", list));
  EXPECT_FALSE(GarminService::isEnabledFor("other@orvanta.example", list));
  EXPECT_FALSE(GarminService::isEnabledFor(std::nullopt, list));
}

TEST_F(GarminServiceTest, RequestsGiveUpAfterTheirTimeLimit) {
  stallAccounts_ = true;
  // The stalled server sends no status, so the 300 ms limit surfaces as HttpError and not as
  // GarminApiException.
  EXPECT_THROW(runUntilComplete(service(300ms).watchAccounts()), http::HttpError);
}

}  // namespace
}  // namespace ov
