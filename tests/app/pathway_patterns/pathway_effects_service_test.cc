#include "app/pathway_patterns/pathway_effects_service.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/async/completer.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"

namespace ov {
namespace {

using json::Json;

// A GraphQL API whose answers the test hands out one by one.
class FakeApi {
 public:
  PathwayEffectsService::Query query() {
    return [this](cloud::GraphQLRequest request) -> async::Task<cloud::GraphQLResponse> {
      requests.push_back(request);
      async::Completer<cloud::GraphQLResponse> answer;
      waiting.push_back(answer);
      co_return co_await answer.wait();
    };
  }
  void answer(Json data, std::vector<cloud::GraphQLResponseError> errors = {}) {
    ASSERT_FALSE(waiting.empty());
    auto next = waiting.front();
    waiting.pop_front();
    next.complete({std::move(data), std::move(errors), "id", 200});
  }

  std::vector<cloud::GraphQLRequest> requests;
  std::deque<async::Completer<cloud::GraphQLResponse>> waiting;
};

Json effectsData(Json effects, Json pairs = Json::object()) {
  return {{"getPathwayEffectsSecure",
           {{"version", "v2"}, {"effects", std::move(effects)}, {"pairs", std::move(pairs)}}}};
}

const Json kEffects = {{"rs1", {{"gene", "MTHFR"}, {"group", "c"}, {"a", 0.5}}},
                       {"rs2", {{"gene", "MTR"}, {"a", 0.8}}}};

// Runs forCustomer in the background; `done` tells when it finished.
struct Call {
  std::shared_ptr<const PathwayEffects> effects;
  std::string error;
  bool done = false;
};

async::Task<void> call(PathwayEffectsService& service, std::string custID, Call& out) {
  try {
    auto asking = service.forCustomer(std::move(custID));
    out.effects = co_await asking;
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.done = true;
}

async::Task<void> fetchInto(PathwayEffectsService::Query query, Call& out) {
  try {
    auto fetching = PathwayEffectsService::fetch(std::move(query), "g1");
    out.effects = co_await fetching;
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.done = true;
}

TEST(PathwayEffectsServiceTest, QueryCarriesOnlyTheCustomerAndGroupDefaultsToNull) {
  FakeApi api;
  async::TaskScope scope("test");
  Call out;
  scope.spawn(fetchInto(api.query(), out));
  async::runLoopUntil([&] { return !api.waiting.empty(); });
  EXPECT_EQ(api.requests.back().variables, (Json{{"custID", "g1"}}));
  EXPECT_EQ(api.requests.back().operationName, "GetPathwayEffects");
  api.answer(effectsData(kEffects, {{"rs1|rs2", 0.9}}));
  async::runLoopUntil([&] { return out.done; });
  ASSERT_TRUE(out.effects) << out.error;
  EXPECT_EQ(out.effects->version(), "v2");
  EXPECT_EQ(out.effects->effect("rs2")->group, "null");
  EXPECT_EQ(out.effects->effect("rs1")->group, "c");
  EXPECT_DOUBLE_EQ(*out.effects->pair("rs1|rs2"), 0.9);
}

TEST(PathwayEffectsServiceTest, AnswersDecodeOrFailWithTheirMessage) {
  struct Case {
    const char* name;
    Json data;
    std::vector<cloud::GraphQLResponseError> errors;
    std::string error;  // empty: decodes to kEffects
  };
  const std::string once = kEffects.dump();
  const Case cases[] = {
      {"object", effectsData(kEffects), {}, ""},
      {"text of text", effectsData(Json(Json(once).dump())), {}, ""},
      {"whole data as text", Json(effectsData(kEffects).dump()), {}, ""},
      {"null field",
       {{"getPathwayEffectsSecure", nullptr}},
       {},
       "Could not get pathway effects: empty response"},
      {"errors",
       nullptr,
       {{"boom", "Denied", nullptr}},
       "Could not get pathway effects: [{message: boom, errorType: Denied}]"},
      {"effects a list",
       effectsData(Json::array()),
       {},
       "pathway effects: effects is not an object"},
      {"factor as text",
       effectsData({{"rs1", {{"gene", "X"}, {"a", "0.5"}}}}),
       {},
       "pathway effects: the factor of rs1 is not a number"},
  };
  for (const auto& c : cases) {
    FakeApi api;
    PathwayEffectsService service(api.query(), nullptr);
    Call out;
    async::TaskScope scope("test");
    scope.spawn(call(service, "g1", out));
    async::runLoopUntil([&] { return !api.waiting.empty(); });
    api.answer(c.data, c.errors);
    async::runLoopUntil([&] { return out.done; });
    if (c.error.empty()) {
      ASSERT_TRUE(out.effects) << c.name << ": " << out.error;
      EXPECT_EQ(out.effects->effects().size(), 2u) << c.name;
      EXPECT_EQ(out.effects->effect("rs1")->gene, "MTHFR") << c.name;
    } else {
      EXPECT_EQ(out.error, c.error) << c.name;
      EXPECT_FALSE(service.cached("g1")) << c.name;
    }
  }
}

TEST(PathwayEffectsServiceTest, OneRequestWhilePendingAndAFailureIsAskedAgain) {
  FakeApi api;
  PathwayEffectsService service(api.query(), nullptr);
  async::TaskScope scope("test");
  Call first, second;
  scope.spawn(call(service, "g1", first));
  scope.spawn(call(service, "g1", second));
  async::runLoopUntil([&] { return !api.waiting.empty(); });
  async::runLoopUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_EQ(api.requests.size(), 1u);
  api.answer(nullptr, {{"down", "", nullptr}});
  async::runLoopUntil([&] { return first.done && second.done; });
  EXPECT_EQ(first.error, "Could not get pathway effects: [{message: down}]");
  EXPECT_EQ(second.error, first.error);

  Call third, fourth;
  scope.spawn(call(service, "g1", third));
  async::runLoopUntil([&] { return api.requests.size() == 2; });
  api.answer(effectsData(kEffects));
  async::runLoopUntil([&] { return third.done; });
  ASSERT_TRUE(third.effects);
  scope.spawn(call(service, "g1", fourth));
  async::runLoopUntil([&] { return fourth.done; });
  EXPECT_EQ(fourth.effects.get(), third.effects.get());
  EXPECT_EQ(api.requests.size(), 2u);
}

TEST(PathwayEffectsServiceTest, ClearingForgetsKeptEffectsAndAnEarlierFetchDoesNotRefill) {
  FakeApi api;
  PathwayEffectsService service(api.query(), nullptr);
  async::TaskScope scope("test");
  Call before;
  scope.spawn(call(service, "g1", before));
  async::runLoopUntil([&] { return !api.waiting.empty(); });
  service.clear();  // as on sign-out, while the fetch is under way
  api.answer(effectsData(kEffects));
  async::runLoopUntil([&] { return before.done; });
  EXPECT_TRUE(before.effects);
  EXPECT_FALSE(service.cached("g1"));
  Call after;
  scope.spawn(call(service, "g1", after));
  async::runLoopUntil([&] { return api.requests.size() == 2; });
}

}  // namespace
}  // namespace ov
