// Answers of the user pool and the identity pool, served by a local server: every request of a
// sign-in (SRP and password), sign-up, code resend, reset and the identity calls gets the input
// as its answer (status 200, or 400 when the first byte is odd). The client gives a result or
// its own error.
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

#include "cloud/auth/auth_client.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/run_until_complete.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/support/soup_test_server.h"

namespace {

std::mutex answerMutex;
std::string answerBody;
unsigned answerStatus = 200;

struct Pools {
  Pools() {
    server.handle("/", [](SoupServerMessage* m) {
      std::lock_guard lock(answerMutex);
      soup_server_message_set_status(m, answerStatus, nullptr);
      soup_server_message_set_response(m, "application/x-amz-json-1.1", SOUP_MEMORY_COPY,
                                       answerBody.data(), answerBody.size());
    });
    server.start();
    config.userPoolId = "eu-west-1_Pool";
    config.region = "eu-west-1";
    config.userPoolClientId = "client-1";
    config.identityPoolId = "eu-west-1:00000000-0000-4000-8000-000000000000";
    config.unauthenticatedIdentitiesEnabled = true;
    endpoints.cognitoIdp = server.url("/");
    endpoints.cognitoIdentity = server.url("/identity");
  }
  ov::testing::SoupTestServer server;
  ov::http::Client http;
  ov::secure_store::SecureStore store{"com.orvanta.fuzz.Unused"};
  ov::async::SystemClock clock;
  ov::cloud::AuthConfig config;
  ov::cloud::ServiceEndpoints endpoints;
};

template <class T>
void attempt(ov::async::Task<T> task) {
  try {
    (void)ov::async::runUntilComplete(std::move(task));
  } catch (const std::runtime_error&) {
    // The client's own errors (authentication, HTTP, storage) are answers.
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Tokens that parse are stored in the keyring: with no session bus the store fails at once
  // (its own error) instead of starting or prompting a keyring.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ov-fuzz-bus", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Pools* pools = new Pools();
  {
    std::lock_guard lock(answerMutex);
    answerStatus = size > 0 && (data[0] & 1) != 0 ? 400 : 200;
    answerBody.assign(reinterpret_cast<const char*>(data), size);
  }
  for (auto flow : {ov::cloud::AuthFlow::userSrp, ov::cloud::AuthFlow::userPassword}) {
    ov::cloud::AuthClient auth(pools->config, pools->endpoints, flow, pools->http, pools->store,
                               pools->clock);
    attempt(auth.signIn("jane@example.com", "Secret#Pass1"));
    if (flow == ov::cloud::AuthFlow::userSrp) {
      attempt(auth.signUp("jane@example.com", "Secret#Pass1", "jane@example.com"));
      attempt(auth.resendSignUpCode("jane@example.com"));
      attempt(auth.resetPassword("jane@example.com"));
      attempt(auth.credentials());
    }
  }
  return 0;
}
