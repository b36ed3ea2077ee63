/*
 * Checks the parts of sign-in that need neither a server nor a keyring: turning service errors
 * into kinds, reading claims and expiry from a JWT, storing tokens as JSON, building the
 * authenticator setup URI and naming sign-in steps. The tests share no state. Those that read a
 * JWT build it with token(), which wraps a JSON payload in a fixed header and a fixed last part,
 * so each case has to state only its payload.
 */
#include <gtest/gtest.h>

#include <optional>

#include "cloud/auth/auth_exception.h"
#include "cloud/auth/auth_types.h"
#include "cloud/auth/jwt.h"
#include "cloud/auth/session_tokens.h"
#include "platform/crypto/base64.h"

namespace ov::cloud {
namespace {

// The type alone does not settle the kind: NotAuthorizedException gives notAuthorized for a wrong
// password, but alreadyConfirmed when the message says the current status is CONFIRMED. A prefix
// up to '#' is ignored, and an empty type falls back to other.
TEST(AuthExceptionTest, ServiceErrorsMapToKinds) {
  const struct {
    const char* type;
    const char* message;
    AuthErrorKind kind;
  } cases[] = {
      {"NotAuthorizedException", "Incorrect username or password.", AuthErrorKind::notAuthorized},
      {"aws.cognito#UserNotFoundException", "User does not exist.", AuthErrorKind::userNotFound},
      {"UserNotConfirmedException", "User is not confirmed.", AuthErrorKind::userNotConfirmed},
      {"PasswordResetRequiredException", "Password reset required.",
       AuthErrorKind::passwordResetRequired},
      {"CodeMismatchException", "Invalid code.", AuthErrorKind::codeMismatch},
      {"EnableSoftwareTokenMFAException", "Code mismatch", AuthErrorKind::codeMismatch},
      {"ExpiredCodeException", "Code expired.", AuthErrorKind::expiredCode},
      {"NotAuthorizedException", "User cannot be confirmed. Current status is CONFIRMED",
       AuthErrorKind::alreadyConfirmed},
      {"InvalidParameterException", "User is already confirmed.", AuthErrorKind::alreadyConfirmed},
      {"LimitExceededException", "Attempt limit exceeded.", AuthErrorKind::limitExceeded},
      {"TooManyRequestsException", "Rate exceeded", AuthErrorKind::limitExceeded},
      {"InvalidPasswordException", "Password not long enough", AuthErrorKind::other},
      {"", "Internal error", AuthErrorKind::other},
  };
  for (const auto& c : cases) {
    const AuthException error = AuthException::fromService(c.type, c.message);
    EXPECT_EQ(error.kind(), c.kind) << c.type << " " << c.message;
    // The service's text must survive unchanged, even for kind other. STREQ compares the
    // characters, where EXPECT_EQ would compare two pointers.
    EXPECT_STREQ(error.what(), c.message);
  }
}

// The last part is a constant that does not depend on the payload, so these tests cover parsing
// and not signature checks.
std::string token(const std::string& payload) {
  return "eyJhbGciOiJSUzI1NiJ9." +
         crypto::base64UrlEncode(crypto::asBytes(payload), crypto::Padding::omit) + ".c2ln";
}

TEST(JwtTest, ClaimsOfTheIdToken) {
  const std::string id = token(
      R"({"sub":"s-1","email":"a@b.test","cognito:username":"u-1","cognito:groups":["admins"],"exp":1700000000})");
  const IdTokenClaims claims = IdTokenClaims::fromToken(id);
  EXPECT_EQ(claims.sub, "s-1");
  EXPECT_EQ(claims.email, "a@b.test");
  EXPECT_EQ(claims.username, "u-1");
  EXPECT_EQ(claims.groups, std::vector<std::string>{"admins"});
  EXPECT_EQ(jwtExpiry(id), std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
}

TEST(JwtTest, MalformedTokens) {
  // In order: two parts, four parts, a middle part that is not base64url, valid JSON that is not
  // an object, and text that is not JSON.
  for (const std::string& bad : {std::string("a.b"), std::string("a.b.c.d"), std::string("x.!!!.y"),
                                 token("[1]"), token("not json")}) {
    EXPECT_FALSE(jwtPayload(bad).has_value()) << bad;
  }
  // jwtPayload() reports a bad token with an empty optional, while fromToken() throws for the same
  // input.
  EXPECT_THROW(IdTokenClaims::fromToken("a.b"), AuthException);
  SessionTokens tokens;
  // The payload parses but has no exp, so the expiry falls back to the epoch, which lies in the
  // past.
  tokens.accessToken = token("{}");
  EXPECT_EQ(tokens.accessExpiry(), std::chrono::system_clock::time_point{});
}

TEST(JwtTest, AnExpiryTheClockCannotHoldIsNone) {
  using std::chrono::seconds;
  using std::chrono::system_clock;
  // A clock counting nanoseconds in a signed 64-bit integer ends near 9223372036 seconds:
  // 9214560000 still fits, 99999999999 does not. Fractions are dropped, so 1700000000.9 gives
  // 1700000000. The last row would become -1 if it were wrapped into a signed 64-bit value.
  const std::pair<const char*, std::optional<system_clock::time_point>> cases[] = {
      {"1700000000", system_clock::time_point(seconds(1700000000))},
      {"1700000000.9", system_clock::time_point(seconds(1700000000))},
      {"9214560000", system_clock::time_point(seconds(9214560000))},  // 2261-12-31
      {"99999999999", std::nullopt},                                  // year 5138
      {"1e300", std::nullopt},
      {"-1e300", std::nullopt},
      {"18446744073709551615", std::nullopt},
  };
  for (const auto& [exp, expected] : cases) {
    // The number is pasted in as text, so forms such as 1e300 reach the parser exactly as written.
    EXPECT_EQ(jwtExpiry(token(std::string(R"({"exp":)") + exp + "}")), expected) << exp;
  }
  // None reads as expired, so the session is refreshed rather than trusted for ever.
  SessionTokens tokens;
  tokens.accessToken = token(R"({"exp":1e300})");
  EXPECT_EQ(tokens.accessExpiry(), system_clock::time_point{});
}

TEST(SessionTokensTest, RoundTripAndIncompleteJson) {
  const SessionTokens tokens{"a", "i", "r", "u"};
  const auto back = SessionTokens::fromJson(tokens.toJson());
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->refreshToken, "r");
  EXPECT_EQ(back->username, "u");
  // An access token alone is no session, and a JSON string in place of an object gives nullopt
  // rather than an exception.
  EXPECT_FALSE(SessionTokens::fromJson({{"accessToken", "a"}}).has_value());
  EXPECT_FALSE(SessionTokens::fromJson("text").has_value());
}

TEST(TotpSetupDetailsTest, SetupUriEncodesComponents) {
  const TotpSetupDetails details{"JBFHX9CSUMMI2IFV", "user-1"};
  // In the account name '+' becomes %2B while '@' stays. Without that argument the user name from
  // the details is used, as in the second case, and a space in the issuer becomes %20 in both
  // places.
  EXPECT_EQ(details.getSetupUri("Orvanta", "jane+x@example.com"),
            "otpauth://totp/Orvanta:jane%2Bx@example.com?secret=JBFHX9CSUMMI2IFV&issuer=Orvanta");
  EXPECT_EQ(details.getSetupUri("ACME Co"),
            "otpauth://totp/ACME%20Co:user-1?secret=JBFHX9CSUMMI2IFV&issuer=ACME%20Co");
}

TEST(SignInStepTest, NamesForDiagnostics) {
  EXPECT_EQ(signInStepName(SignInStep::done), "done");
  EXPECT_EQ(signInStepName(SignInStep::confirmSignInWithTotpMfaCode),
            "confirmSignInWithTotpMfaCode");
  EXPECT_EQ(signInStepName(SignInStep::confirmSignUp), "confirmSignUp");
}

}  // namespace
}  // namespace ov::cloud
