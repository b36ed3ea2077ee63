#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace ov::cloud {

// Temporary (or, in tests, long-term) AWS credentials for SigV4 signing.
struct AwsCredentials {
  std::string accessKeyId;
  std::string secretAccessKey;
  std::string sessionToken;  // empty for long-term keys
  std::optional<std::chrono::system_clock::time_point> expiration;
};

}  // namespace ov::cloud
