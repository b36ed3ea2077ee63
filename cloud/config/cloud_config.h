#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_text.h"

namespace ov::cloud {

struct PasswordPolicy {
  int minLength = 8;
  bool requireLowercase = false;
  bool requireNumbers = false;
  bool requireSymbols = false;
  bool requireUppercase = false;
};

// The `auth` section: the user pool, its app client and the identity pool.
struct AuthConfig {
  std::string userPoolId;
  std::string region;
  std::string userPoolClientId;
  std::string identityPoolId;
  std::vector<std::string> mfaMethods;
  std::vector<std::string> usernameAttributes;
  std::string mfaConfiguration;
  PasswordPolicy passwordPolicy;
  bool unauthenticatedIdentitiesEnabled = false;

  // The part of the user pool id after "_", which SRP hashes into the password.
  std::string poolName() const;
};

// The `data` section: the GraphQL API.
struct DataConfig {
  std::string url;
  std::string region;
  std::string apiKey;
  std::string defaultAuthorizationType;
  std::vector<std::string> authorizationTypes;
  json::Json modelIntrospection;
};

// The `storage` section: the bucket of the avatars and its access paths.
struct StorageConfig {
  std::string region;
  std::string bucketName;
  json::Json buckets;
};

// The embedded cloud configuration document.
struct CloudConfig {
  std::optional<AuthConfig> auth;
  std::optional<DataConfig> data;
  std::optional<StorageConfig> storage;
  std::string version;
  json::Json custom = json::Json::object();

  // Throws ConfigurationException for a text that is not a JSON object or a section whose members
  // are missing or of the wrong type.
  static CloudConfig parse(std::string_view text);
};

}  // namespace ov::cloud
