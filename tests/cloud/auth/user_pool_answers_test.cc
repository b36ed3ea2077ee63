/*
 * Runs AuthClient and IdentityPool against a local HTTP server to check what they send and how
 * they read answers, errors and malformed bodies. The handlers choose an answer by the operation
 * named in the X-Amz-Target header. The base fixture has fixed answers, while the derived one
 * returns a body that each case sets before it makes its call. That body is shared between the
 * test and the handler, so a mutex guards it. Bad answers must end in an AuthException, never in
 * another exception or a made-up result.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "cloud/auth/auth_client.h"
#include "cloud/auth/auth_exception.h"
#include "cloud/auth/identity_pool.h"
#include "platform/async/run_until_complete.h"
#include "tests/support/soup_test_server.h"

namespace ov::cloud {
namespace {

using async::runUntilComplete;

// Without an errorType no error header is sent, so the client has to find the error name in the
// body.
void respond(SoupServerMessage* m, unsigned status, std::string_view body,
             const char* errorType = nullptr) {
  soup_server_message_set_status(m, status, nullptr);
  if (errorType != nullptr) {
    soup_message_headers_append(soup_server_message_get_response_headers(m), "x-amzn-ErrorType",
                                errorType);
  }
  // The body is copied because the view may point into a string that the test replaces after the
  // handler has returned.
  soup_server_message_set_response(m, "application/x-amz-json-1.1", SOUP_MEMORY_COPY, body.data(),
                                   body.size());
}

std::string target(SoupServerMessage* m) {
  const char* value =
      soup_message_headers_get_one(soup_server_message_get_request_headers(m), "X-Amz-Target");
  // Building a std::string from a null pointer is undefined, so a missing header becomes an empty
  // name, which matches no operation.
  return value != nullptr ? value : "";
}

// A user pool faked on a local server, answering by operation.
class UserPoolAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.handle("/", [](SoupServerMessage* m) {
      const std::string operation = target(m);
      if (operation == "AWSCognitoIdentityProviderService.ResendConfirmationCode") {
        respond(m, 200,
                R"({"CodeDeliveryDetails": {"Destination": "j***@e***", "DeliveryMedium": "EMAIL",
                    "AttributeName": "email"}})");
      } else if (operation == "AWSCognitoIdentityProviderService.ForgotPassword") {
        // Here the error name is in the body, with a prefix up to '#' that the client has to
        // strip.
        respond(m, 400, R"({"__type": "aws.cognito#LimitExceededException",
                            "message": "Attempt limit exceeded, please try after some time."})");
      } else {
        // Everything else, sign-in included, gets its error name from the header alone, followed
        // by a colon and a URL that must be cut off.
        respond(m, 400, R"({"message": "User is disabled."})", "NotAuthorizedException:http://x");
      }
    });
    server_.start();
    config_.userPoolId = "eu-west-1_Pool";
    config_.region = "eu-west-1";
    config_.userPoolClientId = "client-1";
    endpoints_.cognitoIdp = server_.url("/");
    endpoints_.cognitoIdentity = server_.url("/identity");
  }

  AuthClient client() {
    // The object is built directly in the caller's variable, so AuthClient need not be movable. No
    // marker path is passed, unlike in the sign-out tests.
    return AuthClient(config_, endpoints_, AuthFlow::userPassword, http_, store_, clock_);
  }

  ov::testing::SoupTestServer server_;
  http::Client http_;
  secure_store::SecureStore store_{"com.orvanta.test.Unused"};
  async::SystemClock clock_;
  AuthConfig config_;
  ServiceEndpoints endpoints_;
};

TEST_F(UserPoolAnswersTest, ResendSignUpCodeSendsTheOperationAndReadsTheDestination) {
  AuthClient auth = client();
  const CodeDeliveryDetails delivery = runUntilComplete(auth.resendSignUpCode("jane@example.com"));
  EXPECT_EQ(delivery.destination, "j***@e***");
  EXPECT_EQ(delivery.deliveryMedium, "EMAIL");
  EXPECT_EQ(delivery.attributeName, "email");
  const auto received = server_.received();
  // One request exactly: a retry or an extra call would fail here. The assertion also guards the
  // indexing below.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].headers.at("content-type"), "application/x-amz-json-1.1");
  // Parsed before comparing, so key order and spacing do not matter, but an extra or missing field
  // does.
  EXPECT_EQ(nlohmann::json::parse(received[0].body),
            nlohmann::json::parse(R"({"ClientId": "client-1", "Username": "jane@example.com"})"));
}

TEST_F(UserPoolAnswersTest, ErrorNamesFromBodyOrHeader) {
  AuthClient auth = client();
  // A try block rather than EXPECT_THROW, because the kind, type and message are examined. FAIL()
  // returns from the test when nothing was thrown.
  try {
    runUntilComplete(auth.resetPassword("jane@example.com"));
    FAIL();
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::limitExceeded);
    // The type is stored without its prefix: "aws.cognito#LimitExceededException" in the body
    // becomes "LimitExceededException".
    EXPECT_EQ(error.serviceType(), "LimitExceededException");
    EXPECT_STREQ(error.what(), "Attempt limit exceeded, please try after some time.");
  }
  try {
    runUntilComplete(auth.signIn("jane@example.com", "Secret#123"));
    FAIL();
  } catch (const AuthException& error) {
    EXPECT_EQ(error.kind(), AuthErrorKind::notAuthorized);
    EXPECT_STREQ(error.what(), "User is disabled.");
  }
}

// A user and identity pool whose next answer each test sets: broken or hostile bodies.
class HostileAnswersTest : public UserPoolAnswersTest {
 protected:
  void SetUp() override {
    // Added before the base SetUp(), which starts the server. The endpoints are set after it,
    // since the base would overwrite them with its own.
    server_.handle("/hostile/", [this](SoupServerMessage* m) {
      const std::string operation = target(m);
      std::lock_guard lock(mutex_);
      if (operation == "AWSCognitoIdentityService.GetId") {
        // GetId gets a good answer, so a failure in the credentials test comes from the body under
        // test.
        respond(m, 200, R"({"IdentityId": "eu-west-1:guest"})");
      } else {
        respond(m, 200, answer_);
      }
    });
    UserPoolAnswersTest::SetUp();
    endpoints_.cognitoIdp = server_.url("/hostile/");
    endpoints_.cognitoIdentity = server_.url("/hostile/");
    config_.identityPoolId = "eu-west-1:pool";
    // With guests allowed, credentials can be asked for with an empty ID token.
    config_.unauthenticatedIdentitiesEnabled = true;
  }

  // The body stays in force until the next call, so it must be set before the request that is to
  // receive it.
  void answerWith(std::string body) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(body);
  }

  std::mutex mutex_;
  std::string answer_;
};

TEST_F(HostileAnswersTest, SignInAnswersWithoutTheirPartsAreErrorsNotReadsPastTheEnd) {
  struct Case {
    AuthFlow flow;
    const char* answer;
    std::optional<SignInStep> step;  // nullopt: an AuthException
  };
  // The SRP step needs values from ChallengeParameters, so a missing, mistyped or incomplete
  // object is an error. The MFA steps do without them, so even [1] still leads to the code prompt.
  // The last row names a valid challenge, but 2e308 is beyond the range of a double, so the whole
  // answer is refused.
  const Case cases[] = {
      {AuthFlow::userSrp, R"({"ChallengeName":"PASSWORD_VERIFIER"})", std::nullopt},
      {AuthFlow::userSrp, R"({"ChallengeName":"PASSWORD_VERIFIER","ChallengeParameters":"x"})",
       std::nullopt},
      {AuthFlow::userSrp,
       R"({"ChallengeName":"PASSWORD_VERIFIER","ChallengeParameters":{"USER_ID_FOR_SRP":"u"}})",
       std::nullopt},
      {AuthFlow::userPassword, R"({"ChallengeName":"SOFTWARE_TOKEN_MFA","Session":"s"})",
       SignInStep::confirmSignInWithTotpMfaCode},
      {AuthFlow::userPassword, R"({"ChallengeName":"SMS_MFA","ChallengeParameters":[1]})",
       SignInStep::confirmSignInWithSmsMfaCode},
      {AuthFlow::userPassword, R"({"AuthenticationResult":null})", std::nullopt},
      {AuthFlow::userPassword, R"({"AuthenticationResult":{}})", std::nullopt},
      {AuthFlow::userPassword, R"([])", std::nullopt},
      {AuthFlow::userPassword, R"({"ChallengeName":"SMS_MFA","x":2e308})", std::nullopt},
  };
  for (const Case& c : cases) {
    answerWith(c.answer);
    // The flow is fixed at construction, and a new client also carries nothing over from the
    // previous case.
    AuthClient auth(config_, endpoints_, c.flow, http_, store_, clock_);
    try {
      const SignInResult result = runUntilComplete(auth.signIn("jane", "Secret#123"));
      // Success where an error was expected ends the test here, before the empty optional would be
      // dereferenced.
      ASSERT_TRUE(c.step.has_value()) << c.answer;
      EXPECT_EQ(result.nextStep, *c.step) << c.answer;
    } catch (const AuthException& error) {
      EXPECT_FALSE(c.step.has_value()) << c.answer << ": " << error.what();
      // A malformed answer must not look like a wrong password or another known refusal.
      EXPECT_EQ(error.kind(), AuthErrorKind::other) << c.answer;
    }
  }
}

TEST_F(HostileAnswersTest, CredentialsWithAnExpiryTheClockCannotHoldAreRefused) {
  using std::chrono::seconds;
  // 1e13 fits easily in 64-bit seconds, but as nanoseconds it is 1e22, beyond the roughly 9.2e18
  // the clock can hold. A time already past, such as 1700000000, is still returned and not
  // refused.
  const std::pair<const char*, std::optional<seconds>> cases[] = {
      {"1700000000", seconds(1700000000)},
      {"1700000000.5", seconds(1700000000)},
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"1e13", std::nullopt},
  };
  for (const auto& [expiration, expected] : cases) {
    // The expiry is inserted as raw JSON text, so the parser sees the exact notation of each row.
    answerWith(std::string(R"({"IdentityId":"eu-west-1:guest","Credentials":{"AccessKeyId":"A",)") +
               R"("SecretKey":"S","SessionToken":"T","Expiration":)" + expiration + "}}");
    // A new pool for each case, so credentials obtained for an earlier row cannot answer this one.
    IdentityPool pool(http_, endpoints_.cognitoIdentity, config_, clock_);
    try {
      const AwsCredentials credentials = runUntilComplete(pool.credentials(""));
      ASSERT_TRUE(expected.has_value()) << expiration;
      EXPECT_EQ(credentials.expiration, std::chrono::system_clock::time_point(*expected));
    } catch (const AuthException& error) {
      EXPECT_FALSE(expected.has_value()) << expiration << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace ov::cloud
