#pragma once

#include <optional>
#include <string>

#include "cloud/auth/aws_credentials.h"
#include "cloud/auth/aws_json_api.h"
#include "cloud/config/cloud_config.h"
#include "platform/async/clock.h"

namespace ov::cloud {

// Identity id and temporary AWS credentials from the identity pool, for the signed-in user (their
// ID token as login) or a guest. Both are kept until the login changes; credentials until
// shortly before they expire.
class IdentityPool {
 public:
  IdentityPool(http::Client& http, std::string endpoint, AuthConfig config, async::Clock& clock);

  // `idToken` empty: a guest identity.
  async::Task<std::string> identityId(std::string idToken);
  // `fresh`: newly issued credentials even when the kept ones are still valid.
  async::Task<AwsCredentials> credentials(std::string idToken, bool fresh = false);
  void clear();

 private:
  json::Json logins(const std::string& idToken) const;
  void forgetOtherLogin(const std::string& idToken);

  AwsJsonApi api_;
  AuthConfig config_;
  async::Clock& clock_;
  std::string subject_;  // the login the cache belongs to ("" for a guest)
  std::optional<std::string> identityId_;
  std::optional<AwsCredentials> credentials_;
};

}  // namespace ov::cloud
