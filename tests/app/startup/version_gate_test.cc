#include "app/startup/version_gate.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/run_until_complete.h"

namespace ov {
namespace {

using json::Json;

struct SemverCase {
  const char* a;
  const char* b;
  int sign;
};

TEST(CompareSemver, ComparesThreeNumericParts) {
  const SemverCase cases[] = {
      {"1.4.2", "1.4.10", -1},       // numbers, not text
      {"1.4", "1.4.0", 0},           // missing parts are 0
      {"2.0.0", "2.0.0-beta1", -1},  // "0-beta1" keeps the digits 0 and 1
      {"1.2.3", "1.2.3.9", 0},       // a fourth part is ignored
      {"2.0.0", "1.99.99", 1},      {"", "0.0.0", 0}, {"x.y.z", "0.0.1", -1},
  };
  for (const auto& c : cases) {
    int result = compareSemver(c.a, c.b);
    int sign = result < 0 ? -1 : (result > 0 ? 1 : 0);
    EXPECT_EQ(sign, c.sign) << c.a << " vs " << c.b;
  }
  EXPECT_EQ(compareSemver("1.4.2", "1.4.10"), -8);
}

struct GateCase {
  const char* name;
  LocalVersion local;
  const char* row;
  bool blocked;
};

TEST(DecideVersionGate, FollowsTheRules) {
  const GateCase cases[] = {
      {"older version", {"1.4.2", 10}, R"({"minVersion":"1.4.10"})", true},
      {"beta minimum", {"2.0.0", 10}, R"({"minVersion":"2.0.0-beta1"})", true},
      {"equal version", {"1.4", 10}, R"({"minVersion":"1.4.0"})", false},
      {"build as text", {"1.4", 41}, R"({"minVersion":"1.4.0","minBuildNumber":"42"})", true},
      {"build reached", {"1.4", 42}, R"({"minBuildNumber":42})", false},
      {"fractional build ignored", {"1.4", 41}, R"({"minBuildNumber":42.5})", false},
      {"unparsable build ignored", {"1.4", 41}, R"({"minBuildNumber":"42a"})", false},
      {"forceUpdate false wins",
       {"1.0.0", 1},
       R"({"minVersion":"9.0.0","forceUpdate":false})",
       false},
      {"forceUpdate missing", {"1.0.0", 1}, R"({"minVersion":"9.0.0"})", true},
      {"nulls", {"1.0.0", 1}, R"({"minVersion":null,"forceUpdate":null,"message":null})", false},
  };
  for (const auto& c : cases) {
    VersionGateResult result = decideVersionGate(c.local, Json::parse(c.row));
    EXPECT_EQ(result.blocked, c.blocked) << c.name;
    EXPECT_EQ(result.version, c.local.version) << c.name;
    EXPECT_EQ(result.build, c.local.build) << c.name;
  }
}

TEST(DecideVersionGate, KeepsTheRowsTexts) {
  VersionGateResult result = decideVersionGate(
      {"1.0.0", 3},
      Json::parse(
          R"({"minVersion":"1.2.0","message":"Update now","storeUrl":"https://x.test/a"})"));
  EXPECT_TRUE(result.blocked);
  EXPECT_EQ(result.minVersion, "1.2.0");
  EXPECT_EQ(result.message, "Update now");
  EXPECT_EQ(result.storeUrl, "https://x.test/a");
}

TEST(DecideVersionGate, WrongTypesAreFailures) {
  EXPECT_ANY_THROW(decideVersionGate({"1.0.0", 1}, Json::parse(R"({"forceUpdate":"false"})")));
  EXPECT_ANY_THROW(decideVersionGate({"1.0.0", 1}, Json::parse(R"({"minVersion":2})")));
  EXPECT_ANY_THROW(decideVersionGate({"1.0.0", 1}, Json::parse(R"({"storeUrl":[]})")));
}

// A query that answers with a fixed response and records what it was asked.
struct FakeQuery {
  cloud::GraphQLResponse response;
  bool fail = false;
  int calls = 0;
  cloud::GraphQLRequest last;

  VersionGateQuery function() {
    return [this](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
      ++calls;
      last = request;
      if (fail) {
        throw std::runtime_error("no network");
      }
      co_return response;
    };
  }
};

VersionGateResult run(FakeQuery& query, LocalVersion local = {"1.0.0", 5}) {
  return async::runUntilComplete(checkMinVersion(std::move(local), query.function()));
}

TEST(CheckMinVersion, AsksForTheLinuxRowWithTheApiKey) {
  FakeQuery query;
  query.response.data = Json::parse(
      R"({"getAppConfig":{"id":"linux","minVersion":"2.0.0","storeUrl":"","forceUpdate":true}})");
  VersionGateResult result = run(query);
  EXPECT_EQ(query.calls, 1);
  EXPECT_EQ(query.last.authorizationMode, cloud::AuthorizationMode::apiKey);
  EXPECT_EQ(query.last.variables, Json({{"id", "linux"}}));
  EXPECT_NE(query.last.document.find("query GetAppConfig($id: ID!)"), std::string::npos);
  for (const char* field :
       {"minVersion", "minBuildNumber", "forceUpdate", "message", "storeUrl", "platform"}) {
    EXPECT_NE(query.last.document.find(field), std::string::npos) << field;
  }
  EXPECT_TRUE(result.blocked);
  EXPECT_EQ(result.storeUrl, "");
}

TEST(CheckMinVersion, DevVersionSendsNoQuery) {
  FakeQuery query;
  VersionGateResult result = run(query, {"dev", 0});
  EXPECT_EQ(query.calls, 0);
  EXPECT_FALSE(result.blocked);
  EXPECT_EQ(result.version, "dev");
  EXPECT_FALSE(result.minVersion);
}

TEST(CheckMinVersion, EveryFailureLetsTheProgramRun) {
  struct Case {
    const char* name;
    const char* data;  // nullptr: no data
    bool errors;
    bool fail;
  };
  const Case cases[] = {
      {"errors", R"({"getAppConfig":{"minVersion":"9.0.0"}})", true, false},
      {"no data", nullptr, false, false},
      {"no row", R"({"getAppConfig":null})", false, false},
      {"wrong type", R"({"getAppConfig":{"minVersion":"9.0.0","forceUpdate":"yes"}})", false,
       false},
      {"data not an object", R"([1])", false, false},
      {"transport failure", nullptr, false, true},
  };
  for (const auto& c : cases) {
    FakeQuery query;
    query.fail = c.fail;
    if (c.data) {
      query.response.data = Json::parse(c.data);
    }
    if (c.errors) {
      query.response.errors.push_back({"Unauthorized", "UnauthorizedException", nullptr});
    }
    VersionGateResult result = run(query);
    EXPECT_FALSE(result.blocked) << c.name;
    EXPECT_EQ(result.version, "1.0.0") << c.name;
    EXPECT_EQ(result.build, 5) << c.name;
    EXPECT_FALSE(result.minVersion) << c.name;
  }
}

}  // namespace
}  // namespace ov
