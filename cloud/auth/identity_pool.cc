#include "cloud/auth/identity_pool.h"

#include "cloud/auth/auth_exception.h"
#include "cloud/auth/jwt.h"
#include "platform/numeric/checked_conversion.h"

namespace ov::cloud {
namespace {

// Credentials this close to expiry are fetched anew.
constexpr auto kExpiryMargin = std::chrono::minutes(5);

}  // namespace

IdentityPool::IdentityPool(http::Client& http, std::string endpoint, AuthConfig config,
                           async::Clock& clock)
    : api_(http, std::move(endpoint), "AWSCognitoIdentityService"),
      config_(std::move(config)),
      clock_(clock) {}

json::Json IdentityPool::logins(const std::string& idToken) const {
  json::Json logins = json::Json::object();
  if (!idToken.empty()) {
    logins["cognito-idp." + config_.region + ".amazonaws.com/" + config_.userPoolId] = idToken;
  }
  return logins;
}

void IdentityPool::forgetOtherLogin(const std::string& idToken) {
  const std::string subject =
      idToken.empty() ? std::string() : IdTokenClaims::fromToken(idToken).sub;
  if (subject != subject_) {
    clear();
    subject_ = subject;
  }
}

void IdentityPool::clear() {
  subject_.clear();
  identityId_.reset();
  credentials_.reset();
}

async::Task<std::string> IdentityPool::identityId(std::string idToken) {
  forgetOtherLogin(idToken);
  if (identityId_) {
    co_return *identityId_;
  }
  if (idToken.empty() && !config_.unauthenticatedIdentitiesEnabled) {
    throw AuthException(AuthErrorKind::signedOut, "No user is signed in.");
  }
  json::Json body = {{"IdentityPoolId", config_.identityPoolId}};
  if (!idToken.empty()) {
    body["Logins"] = logins(idToken);
  }
  auto calling = api_.call("GetId", std::move(body));
  const json::Json answer = co_await calling;
  const auto it = answer.find("IdentityId");
  if (it == answer.end() || !it->is_string()) {
    throw AuthException(AuthErrorKind::other, "The identity pool gave no identity id.");
  }
  identityId_ = it->get<std::string>();
  co_return *identityId_;
}

async::Task<AwsCredentials> IdentityPool::credentials(std::string idToken, bool fresh) {
  auto identifying = identityId(idToken);
  const std::string id = co_await identifying;
  if (!fresh && credentials_ && credentials_->expiration &&
      *credentials_->expiration - kExpiryMargin > clock_.now()) {
    co_return *credentials_;
  }
  json::Json body = {{"IdentityId", id}};
  if (!idToken.empty()) {
    body["Logins"] = logins(idToken);
  }
  auto calling = api_.call("GetCredentialsForIdentity", std::move(body));
  const json::Json answer = co_await calling;
  const auto found = answer.find("Credentials");
  if (found == answer.end() || !found->is_object()) {
    throw AuthException(AuthErrorKind::other, "The identity pool gave no credentials.");
  }
  const json::Json& c = *found;
  AwsCredentials credentials;
  credentials.accessKeyId = c.value("AccessKeyId", "");
  credentials.secretAccessKey = c.value("SecretKey", "");
  credentials.sessionToken = c.value("SessionToken", "");
  if (const auto expiration = c.find("Expiration");
      expiration != c.end() && expiration->is_number()) {
    credentials.expiration = numeric::systemTimeFromSeconds(expiration->get<double>());
    if (!credentials.expiration) {
      throw AuthException(AuthErrorKind::other,
                          "The identity pool gave credentials with an invalid expiry.");
    }
  }
  credentials_ = credentials;
  co_return credentials;
}

}  // namespace ov::cloud
