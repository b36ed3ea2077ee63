#pragma once

#include <string>

#include "platform/async/task.h"
#include "platform/http/client.h"
#include "platform/json/json_text.h"

namespace ov::cloud {

// A service of the AWS JSON protocol (user pool, identity pool): POST to the endpoint with the
// operation in X-Amz-Target. An error answer becomes AuthException with the service's message;
// no answer at all becomes AuthException of kind network.
class AwsJsonApi {
 public:
  // `targetPrefix` e.g. "AWSCognitoIdentityProviderService".
  AwsJsonApi(http::Client& http, std::string endpoint, std::string targetPrefix);

  async::Task<json::Json> call(std::string operation, json::Json body) const;

 private:
  http::Client& http_;
  std::string endpoint_;
  std::string targetPrefix_;
};

}  // namespace ov::cloud
