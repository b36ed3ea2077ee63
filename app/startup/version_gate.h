#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cloud/api/graphql_request.h"
#include "cloud/api/graphql_response.h"
#include "platform/async/task.h"
#include "platform/json/json.h"

namespace ov {

namespace cloud {
class CloudClient;
}

// Whether this run may be used, decided once at start from the remote "linux" configuration row.
struct VersionGateResult {
  bool blocked = false;
  std::string version;
  std::int64_t build = 0;
  std::optional<std::string> minVersion;
  std::optional<std::string> message;
  std::optional<std::string> storeUrl;
};

struct LocalVersion {
  std::string version;
  std::int64_t build = 0;
};

// Negative when a is lower, 0 when the first three numeric parts are equal, positive when higher.
int compareSemver(std::string_view a, std::string_view b);

// The program's version and build number; "dev" and 0 when they cannot be read.
LocalVersion getLocalVersionAndBuild();

// The decision for one `getAppConfig` object. Throws json::TypeError for a member of the wrong
// type.
VersionGateResult decideVersionGate(const LocalVersion& local, const json::Json& appConfig);

// The GraphQL query of the gate.
using VersionGateQuery = std::function<async::Task<cloud::GraphQLResponse>(cloud::GraphQLRequest)>;

// Never fails: every failure lets the program run.
async::Task<VersionGateResult> checkMinVersion(LocalVersion local, VersionGateQuery query);
// This program's version, asked through the client's API.
async::Task<VersionGateResult> checkMinVersion(cloud::CloudClient& client);

}  // namespace ov
