#include <gtest/gtest.h>

#include "app/models/amplify_config.h"
#include "app/models/chat_group.h"
#include "cloud/api/cloud_client.h"
#include "cloud/api/model_requests.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/random.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/support/keyring_session.h"

namespace ov::cloud {
namespace {

using namespace std::chrono_literals;
using json::Json;
using Kind = SubscriptionEvent::Kind;
using testing::DevCloud;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

template <class T>
T run(async::Task<T> task) {
  return async::runUntilComplete(std::move(task));
}

SubscriptionEvent nextEvent(GraphQLSubscription& subscription) {
  std::optional<SubscriptionEvent> event = run(subscription.next());
  if (!event) {
    ADD_FAILURE() << "the subscription ended";
    return {Kind::error, nullptr, {}};
  }
  return *event;
}

GraphQLRequest newGroupsNamed(const std::string& name) {
  GraphQLRequest request;
  request.document =
      "subscription OnCreateChatGroup($filter: ModelSubscriptionChatGroupFilterInput) "
      "{ onCreateChatGroup(filter: $filter) { id name createdBy } }";
  request.variables = {{"filter", {{"name", {{"eq", name}}}}}};
  return request;
}

// The demo login subscribes through the fixture's cloud client; the administrator writes through
// a client of its own.
class GraphQLSubscriptionDevCloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings_ = std::make_unique<settings::InstallationSettings>(testing::DevCloud::installation());
    cloud_ = std::make_unique<CloudClient>(
        CloudClient::Dependencies{.settings = *settings_, .store = keyring_, .clock = &clock_});
    cloud_->configure(amplifyConfig);
    ASSERT_TRUE(run(cloud_->auth().signIn("demo@orvanta.test", "OrvantaDemo#2026")).isSignedIn());
    admin_ = DevCloud::authClient(http_, keyring_, clock_);
    ASSERT_TRUE(run(admin_->signIn("admin@orvanta.test", "OrvantaAdmin#2026")).isSignedIn());
    adminApi_ = std::make_unique<GraphQLClient>(
        *DevCloud::config().data, DevCloud::endpoints().graphql, http_, admin_.get(), clock_);
  }
  void TearDown() override {
    adminApi_.reset();
    AuthClient& auth = cloud_->auth();
    if (auth.isSignedIn())
      run(auth.signOut());
  }

  GraphQLClient& api() { return cloud_->api(); }

  void createGroup(const std::string& name) {
    GraphQLRequest request;
    request.document =
        "mutation ($input: CreateChatGroupInput!) { createChatGroup(input: $input) { id } }";
    request.variables = {{"input",
                          {{"name", name},
                           {"createdBy", "admin@orvanta.test"},
                           {"createdAt", "2026-12-14T12:00:00.000Z"},
                           {"type", "public"}}}};
    const GraphQLResponse response = run(adminApi_->query(request));
    ASSERT_FALSE(response.hasErrors()) << response.errors.front().message;
  }

  // The dev cloud's record of what its real-time front relayed.
  Json realtimeState() {
    return run(http_.send(http::Request::get(testing::DevCloud::control("/realtime")))).json();
  }

  std::unique_ptr<settings::InstallationSettings> settings_;
  secure_store::SecureStore keyring_;
  async::SystemClock clock_;
  http::Client http_;
  std::unique_ptr<CloudClient> cloud_;
  std::unique_ptr<AuthClient> admin_;
  std::unique_ptr<GraphQLClient> adminApi_;
};

TEST_F(GraphQLSubscriptionDevCloudTest, RecordsOfAnotherClientArriveAlsoAfterTheSocketWasKilled) {
  const std::string name = "live-" + crypto::uuidV4();
  const GraphQLRequest request =
      ModelRequests::onCreate(ChatGroup::schema(), {{"name", {{"eq", name}}}});
  auto groups = api().subscribe(request);
  ASSERT_EQ(nextEvent(*groups).kind, Kind::started);

  createGroup(name);
  SubscriptionEvent event = nextEvent(*groups);
  ASSERT_EQ(event.kind, Kind::data);
  const auto group = decodeModel(ChatGroup::classType(), request, event.data);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(static_cast<const ChatGroup&>(*group).name(), name);
  EXPECT_EQ(static_cast<const ChatGroup&>(*group).createdBy(), "admin@orvanta.test");

  http::Request drop = http::Request::post(testing::DevCloud::control("/realtime/drop"));
  drop.setJson(nlohmann::ordered_json::object());
  const http::Response dropped = run(http_.send(std::move(drop)));
  EXPECT_EQ(dropped.json()["dropped"], 1);
  EXPECT_EQ(nextEvent(*groups).kind, Kind::reconnected);
  EXPECT_EQ(api().realtime().connectionsOpened(), 2);

  createGroup(name);
  event = nextEvent(*groups);
  ASSERT_EQ(event.kind, Kind::data);
  EXPECT_EQ(event.data["onCreateChatGroup"]["name"], name);
}

TEST_F(GraphQLSubscriptionDevCloudTest, ClosingStopsTheSubscriptionOnTheServer) {
  const std::string name = "closing-" + crypto::uuidV4();
  auto closed = api().subscribe(newGroupsNamed(name));
  auto kept = api().subscribe(newGroupsNamed(name));
  ASSERT_EQ(nextEvent(*closed).kind, Kind::started);
  ASSERT_EQ(nextEvent(*kept).kind, Kind::started);
  EXPECT_EQ(api().realtime().connectionsOpened(), 1) << "one connection for both";

  const std::string closedId = closed->id();
  closed->close();
  async::runLoopUntil(
      [&] { return !realtimeState()["subscriptions"][closedId]["active"].get<bool>(); });

  createGroup(name);
  const SubscriptionEvent event = nextEvent(*kept);
  ASSERT_EQ(event.kind, Kind::data);
  const Json state = realtimeState();
  EXPECT_EQ(state["subscriptions"][closedId]["dataEvents"], 0);
  EXPECT_EQ(state["subscriptions"][kept->id()]["dataEvents"], 1);
  EXPECT_FALSE(run(closed->next()));
}

TEST_F(GraphQLSubscriptionDevCloudTest, ApiKeySubscriptionHearsPublicRowsAndRefusalsEndAStream) {
  const std::string id = "realtime-" + crypto::uuidV4();
  GraphQLRequest rows;
  rows.document =
      "subscription ($filter: ModelSubscriptionAppConfigFilterInput) "
      "{ onCreateAppConfig(filter: $filter) { id message } }";
  rows.variables = {{"filter", {{"id", {{"eq", id}}}}}};
  rows.authorizationMode = AuthorizationMode::apiKey;
  auto configs = api().subscribe(rows);
  ASSERT_EQ(nextEvent(*configs).kind, Kind::started);

  // The key only reads: rows are written through the back end's control API.
  const Json row = {{"id", id},
                    {"platform", "test"},
                    {"minVersion", "1.0.0"},
                    {"forceUpdate", false},
                    {"message", "hello"}};
  GraphQLRequest create;
  create.document =
      "mutation ($input: CreateAppConfigInput!) { createAppConfig(input: $input) "
      "{ id message } }";
  create.variables = {{"input", row}};
  create.authorizationMode = AuthorizationMode::apiKey;
  const GraphQLResponse refusedWrite = run(api().query(create));
  ASSERT_TRUE(refusedWrite.hasErrors());
  EXPECT_EQ(refusedWrite.errors.front().errorType, "Unauthorized");
  http::Request write = http::Request::post(testing::DevCloud::control("/app-config"));
  write.setJson(row);
  ASSERT_TRUE(run(http_.send(std::move(write))).ok());
  const SubscriptionEvent event = nextEvent(*configs);
  ASSERT_EQ(event.kind, Kind::data);
  EXPECT_EQ(event.data["onCreateAppConfig"]["message"], "hello");
  run(http_.send(http::Request::del(testing::DevCloud::control("/app-config?id=" + id))));

  // AppConfig rows are not for user-pool callers: the start is refused.
  rows.authorizationMode = AuthorizationMode::userPool;
  auto refused = api().subscribe(rows);
  const SubscriptionEvent error = nextEvent(*refused);
  EXPECT_EQ(error.kind, Kind::error);
  EXPECT_FALSE(error.errors.empty());
  EXPECT_FALSE(run(refused->next()));
}

}  // namespace
}  // namespace ov::cloud
