#include "app/startup/version_gate.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <exception>
#include <vector>

#include "cloud/api/cloud_client.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/desktop/app_version.h"
#include "platform/json/json_getters.h"
#include "platform/log/log.h"

namespace ov {

namespace {

constexpr const char* kGetAppConfig =
    "query GetAppConfig($id: ID!) {\n"
    "  getAppConfig(id: $id) {\n"
    "    id\n    platform\n    minVersion\n    minBuildNumber\n    forceUpdate\n"
    "    message\n    storeUrl\n"
    "  }\n"
    "}";

std::optional<std::int64_t> parseDecimal(std::string_view text) {
  std::int64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::int64_t> semverParts(std::string_view text) {
  std::vector<std::int64_t> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = text.find('.', start);
    std::string digits;
    for (char c : text.substr(start, dot == std::string_view::npos ? dot : dot - start)) {
      if (c >= '0' && c <= '9') {
        digits += c;
      }
    }
    parts.push_back(parseDecimal(digits).value_or(0));
    if (dot == std::string_view::npos) {
      break;
    }
    start = dot + 1;
  }
  while (parts.size() < 3) {
    parts.push_back(0);
  }
  return parts;
}

std::optional<std::int64_t> minBuildNumberOf(const json::Json& appConfig) {
  auto it = appConfig.find("minBuildNumber");
  if (it == appConfig.end()) {
    return std::nullopt;
  }
  if (it->is_number_integer()) {
    return it->get<std::int64_t>();
  }
  if (it->is_string()) {
    return parseDecimal(it->get<std::string>());
  }
  return std::nullopt;
}

VersionGateResult passed(const LocalVersion& local) {
  return {.blocked = false, .version = local.version, .build = local.build};
}

}  // namespace

int compareSemver(std::string_view a, std::string_view b) {
  std::vector<std::int64_t> left = semverParts(a);
  std::vector<std::int64_t> right = semverParts(b);
  for (std::size_t i = 0; i < 3; ++i) {
    if (left[i] != right[i]) {
      std::int64_t difference = left[i] - right[i];
      return difference < 0 ? static_cast<int>(std::max<std::int64_t>(difference, INT32_MIN))
                            : static_cast<int>(std::min<std::int64_t>(difference, INT32_MAX));
    }
  }
  return 0;
}

LocalVersion getLocalVersionAndBuild() {
  try {
    std::string version(desktop::appVersion());
    if (version.empty()) {
      return {"dev", 0};
    }
    return {version, parseDecimal(desktop::appBuildNumber()).value_or(0)};
  } catch (const std::exception&) {
    return {"dev", 0};
  }
}

VersionGateResult decideVersionGate(const LocalVersion& local, const json::Json& appConfig) {
  VersionGateResult result = passed(local);
  result.minVersion = json::optString(appConfig, "minVersion");
  std::optional<bool> forceUpdate = json::optBool(appConfig, "forceUpdate");
  result.message = json::optString(appConfig, "message");
  result.storeUrl = json::optString(appConfig, "storeUrl");
  std::optional<std::int64_t> minBuild = minBuildNumberOf(appConfig);

  result.blocked = result.minVersion && compareSemver(local.version, *result.minVersion) < 0;
  if (minBuild && local.build < *minBuild) {
    result.blocked = true;
  }
  if (forceUpdate && !*forceUpdate) {
    result.blocked = false;
  }
  return result;
}

async::Task<VersionGateResult> checkMinVersion(LocalVersion local, VersionGateQuery query) {
  if (local.version == "dev") {
    co_return passed(local);
  }
  try {
    cloud::GraphQLRequest request{.document = kGetAppConfig,
                                  .variables = {{"id", "linux"}},
                                  .operationName = "GetAppConfig",
                                  .authorizationMode = cloud::AuthorizationMode::apiKey};
    auto asking = query(std::move(request));
    cloud::GraphQLResponse response = co_await asking;
    if (response.hasErrors()) {
      for (const auto& error : response.errors) {
        log::debugOnly("Version gate error: " + error.message);
      }
      co_return passed(local);
    }
    if (response.data.is_null()) {
      co_return passed(local);
    }
    if (!response.data.is_object()) {
      throw json::TypeError("the answer's data is not an object");
    }
    auto config = response.data.find("getAppConfig");
    if (config == response.data.end() || config->is_null()) {
      co_return passed(local);
    }
    if (!config->is_object()) {
      throw json::TypeError("getAppConfig is not an object");
    }
    co_return decideVersionGate(local, *config);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Version gate exception: ") + e.what());
  }
  co_return passed(local);
}

async::Task<VersionGateResult> checkMinVersion(cloud::CloudClient& client) {
  return checkMinVersion(getLocalVersionAndBuild(), [&client](cloud::GraphQLRequest request) {
    return client.api().query(std::move(request));
  });
}

}  // namespace ov
