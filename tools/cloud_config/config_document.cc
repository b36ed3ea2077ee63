#include "tools/cloud_config/config_document.h"

#include "platform/json/json_getters.h"
#include "platform/json/type_error.h"
#include "tools/cloud_config/model_introspection.h"

namespace ov::cloud_config {

namespace {

using json::Json;

std::string setting(const Json& deployment, const char* key) {
  try {
    return json::getString(deployment, key);
  } catch (const json::TypeError& error) {
    throw DeploymentError(std::string("deployment value \"") + key + "\": " + error.what());
  }
}

}  // namespace

Json configDocument(const Json& deployment) {
  const std::string region = setting(deployment, "region");
  const std::string avatarBucket = setting(deployment, "avatarBucket");
  const std::string bucketName =
      json::optString(deployment, "avatarBucketName").value_or("avatars");

  Json auth = {
      {"user_pool_id", setting(deployment, "userPoolId")},
      {"aws_region", region},
      {"user_pool_client_id", setting(deployment, "userPoolClientId")},
      {"identity_pool_id", setting(deployment, "identityPoolId")},
      {"mfa_methods", {"TOTP"}},
      {"standard_required_attributes", {"email"}},
      {"username_attributes", {"email"}},
      {"user_verification_types", {"email"}},
      {"groups", Json::array({{{"admins", {{"precedence", 0}}}}})},
      {"mfa_configuration", "OPTIONAL"},
      {"password_policy",
       {{"min_length", 8},
        {"require_lowercase", true},
        {"require_numbers", true},
        {"require_symbols", true},
        {"require_uppercase", true}}},
      {"unauthenticated_identities_enabled", true},
  };
  Json data = {
      {"url", setting(deployment, "graphqlEndpoint")},
      {"aws_region", region},
      {"api_key", setting(deployment, "apiKey")},
      {"default_authorization_type", "AMAZON_COGNITO_USER_POOLS"},
      {"authorization_types", {"API_KEY", "AWS_IAM"}},
      {"model_introspection", modelIntrospection()},
  };
  Json paths = {
      {"avatars/{entity_id}/*", {{"entityidentity", {"get", "list", "write", "delete"}}}},
      {"avatars/*", {{"authenticated", {"get", "list"}}}},
      {"public/*", {{"guest", {"get", "list"}}, {"authenticated", {"get", "list"}}}},
  };
  Json storage = {
      {"aws_region", region},
      {"bucket_name", avatarBucket},
      {"buckets", Json::array({{{"name", bucketName},
                                {"bucket_name", avatarBucket},
                                {"aws_region", region},
                                {"paths", paths}}})},
  };
  return Json{
      {"auth", auth},
      {"data", data},
      {"storage", storage},
      {"version", "1.4"},
      {"custom", {{"ruraRivaUrl", setting(deployment, "ruraRivaUrl")}}},
  };
}

}  // namespace ov::cloud_config
