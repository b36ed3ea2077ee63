#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "cloud/auth/aws_credentials.h"

namespace ov::cloud {

// What SigV4 signs of a request. `path` is the decoded path ("/example space/"); `query` is the
// raw query string without '?'. The header list must hold "Host".
struct SignableRequest {
  std::string method;
  std::string path;
  std::string query;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// AWS Signature Version 4 (header form, path normalised as every service but S3 expects).
class SigV4Signer {
 public:
  SigV4Signer(std::string region, std::string service);

  // Adds X-Amz-Date, X-Amz-Security-Token (when the credentials carry one) and Authorization.
  void sign(SignableRequest& request, const AwsCredentials& credentials,
            std::chrono::system_clock::time_point time) const;

  // The steps, visible for the test suite.
  static std::string canonicalRequest(const SignableRequest& request);
  std::string stringToSign(const std::string& canonicalRequest, const std::string& amzDate) const;
  std::string signature(const std::string& stringToSign, const std::string& secretAccessKey,
                        const std::string& amzDate) const;
  static std::string amzDate(std::chrono::system_clock::time_point time);

 private:
  std::string scope(const std::string& amzDate) const;

  std::string region_;
  std::string service_;
};

}  // namespace ov::cloud
