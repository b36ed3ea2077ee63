#include "cloud/config/cloud_config.h"

#include "cloud/config/configuration_exception.h"

namespace ov::cloud {
namespace {

using json::Json;

// Reads the members of one section; every failure names the section and the member.
class Section {
 public:
  Section(const Json& object, std::string name) : object_(object), name_(std::move(name)) {
    if (!object_.is_object()) {
      throw ConfigurationException("The \"" + name_ + "\" section must be a JSON object");
    }
  }

  std::string text(const char* key) const {
    const Json& value = member(key);
    if (!value.is_string()) {
      fail(key, "must be a text");
    }
    return value.get<std::string>();
  }

  std::string optionalText(const char* key) const { return has(key) ? text(key) : std::string(); }

  std::vector<std::string> texts(const char* key) const {
    std::vector<std::string> out;
    if (!has(key)) {
      return out;
    }
    const Json& value = member(key);
    if (!value.is_array()) {
      fail(key, "must be a list of texts");
    }
    for (const Json& entry : value) {
      if (!entry.is_string()) {
        fail(key, "must be a list of texts");
      }
      out.push_back(entry.get<std::string>());
    }
    return out;
  }

  bool flag(const char* key) const {
    if (!has(key)) {
      return false;
    }
    const Json& value = member(key);
    if (!value.is_boolean()) {
      fail(key, "must be true or false");
    }
    return value.get<bool>();
  }

  bool has(const char* key) const {
    const auto it = object_.find(key);
    return it != object_.end() && !it->is_null();
  }

  const Json& member(const char* key) const {
    const auto it = object_.find(key);
    if (it == object_.end() || it->is_null()) {
      fail(key, "is missing");
    }
    return *it;
  }

  [[noreturn]] void fail(const char* key, const std::string& problem) const {
    throw ConfigurationException("\"" + name_ + "." + key + "\" " + problem);
  }

 private:
  const Json& object_;
  std::string name_;
};

PasswordPolicy passwordPolicy(const Section& auth) {
  PasswordPolicy policy;
  if (!auth.has("password_policy")) {
    return policy;
  }
  const Section section(auth.member("password_policy"), "auth.password_policy");
  if (section.has("min_length")) {
    const Json& length = section.member("min_length");
    if (!length.is_number_integer() || length.get<int>() < 0) {
      section.fail("min_length", "must be a whole number");
    }
    policy.minLength = length.get<int>();
  }
  policy.requireLowercase = section.flag("require_lowercase");
  policy.requireNumbers = section.flag("require_numbers");
  policy.requireSymbols = section.flag("require_symbols");
  policy.requireUppercase = section.flag("require_uppercase");
  return policy;
}

AuthConfig authConfig(const Json& json) {
  const Section section(json, "auth");
  AuthConfig auth;
  auth.userPoolId = section.text("user_pool_id");
  auth.region = section.text("aws_region");
  auth.userPoolClientId = section.text("user_pool_client_id");
  auth.identityPoolId = section.optionalText("identity_pool_id");
  auth.mfaMethods = section.texts("mfa_methods");
  auth.usernameAttributes = section.texts("username_attributes");
  auth.mfaConfiguration = section.optionalText("mfa_configuration");
  auth.passwordPolicy = passwordPolicy(section);
  auth.unauthenticatedIdentitiesEnabled = section.flag("unauthenticated_identities_enabled");
  if (auth.userPoolId.find('_') == std::string::npos) {
    section.fail("user_pool_id", "must be the region, \"_\" and the pool's name");
  }
  return auth;
}

DataConfig dataConfig(const Json& json) {
  const Section section(json, "data");
  DataConfig data;
  data.url = section.text("url");
  data.region = section.text("aws_region");
  data.apiKey = section.optionalText("api_key");
  data.defaultAuthorizationType = section.text("default_authorization_type");
  data.authorizationTypes = section.texts("authorization_types");
  if (section.has("model_introspection")) {
    data.modelIntrospection = section.member("model_introspection");
  }
  return data;
}

StorageConfig storageConfig(const Json& json) {
  const Section section(json, "storage");
  StorageConfig storage;
  storage.region = section.text("aws_region");
  storage.bucketName = section.text("bucket_name");
  storage.buckets = section.has("buckets") ? section.member("buckets") : Json::array();
  return storage;
}

}  // namespace

std::string AuthConfig::poolName() const {
  return userPoolId.substr(userPoolId.find('_') + 1);
}

CloudConfig CloudConfig::parse(std::string_view text) {
  Json document;
  try {
    document = Json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw ConfigurationException(std::string("The configuration is not valid JSON: ") +
                                 error.what());
  }
  if (!document.is_object()) {
    throw ConfigurationException("The configuration must be a JSON object");
  }
  CloudConfig config;
  if (auto it = document.find("auth"); it != document.end()) {
    config.auth = authConfig(*it);
  }
  if (auto it = document.find("data"); it != document.end()) {
    config.data = dataConfig(*it);
  }
  if (auto it = document.find("storage"); it != document.end()) {
    config.storage = storageConfig(*it);
  }
  if (auto it = document.find("version"); it != document.end()) {
    if (!it->is_string()) {
      throw ConfigurationException("\"version\" must be a text");
    }
    config.version = it->get<std::string>();
  }
  if (auto it = document.find("custom"); it != document.end()) {
    if (!it->is_object()) {
      throw ConfigurationException("\"custom\" must be a JSON object");
    }
    config.custom = *it;
  }
  return config;
}

}  // namespace ov::cloud
