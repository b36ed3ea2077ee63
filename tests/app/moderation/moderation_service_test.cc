#include "app/moderation/services/moderation_service.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/base64.h"
#include "tests/app/group_chat/fake_graphql.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using async::runUntilComplete;
using json::Json;
using testing::FakeGraphQL;

std::string tokenWith(const Json& claims) {
  return "eyJhbGciOiJSUzI1NiJ9." +
         crypto::base64UrlEncode(crypto::asBytes(claims.dump()), crypto::Padding::omit) + ".sig";
}

Json eventJson(Json extra = Json::object()) {
  Json json = {{"id", "e1"},
               {"messageId", "m1"},
               {"groupId", "g1"},
               {"userId", "author@example.com"},
               {"reportedBy", "r@example.com"},
               {"eventType", "user_flag"},
               {"reviewStatus", "pending"},
               {"createdAt", "2023-11-14T22:00:00.000Z"}};
  json.update(extra);
  return json;
}

class ModerationServiceTest : public ::testing::Test {
 protected:
  FakeGraphQL api_;
  async::FakeClock clock_;
  cloud::AuthSession session_{true, "access", tokenWith({{"sub", "s1"}})};
  bool sessionFails_ = false;
  int sessionFetches_ = 0;
  ModerationService service_{{api_.sender(),
                              [this]() -> async::Task<cloud::AuthSession> {
                                ++sessionFetches_;
                                if (sessionFails_)
                                  throw std::runtime_error("refresh failed");
                                co_return session_;
                              },
                              &clock_}};

  bool admin() { return runUntilComplete(service_.isCurrentUserAdmin()); }

  template <class T>
  std::string failureOf(async::Task<T> task) {
    try {
      runUntilComplete(std::move(task));
    } catch (const std::exception& e) {
      return e.what();
    }
    return "(no failure)";
  }

  // Answers an update with its own input, as the API does.
  void echoUpdates() {
    api_.answer = [](const cloud::GraphQLRequest& request) {
      return FakeGraphQL::data({{"updateModerationEvent", request.variables["input"]}});
    };
  }
  const Json& lastInput() const { return api_.sent.back().variables.at("input"); }
};

TEST_F(ModerationServiceTest, NoGroupsClaimIsFalseAndKeptFor300Seconds) {
  EXPECT_FALSE(admin());
  session_.idToken = tokenWith({{"cognito:groups", {"admins"}}});
  clock_.advance(299s);
  EXPECT_FALSE(admin());
  EXPECT_EQ(sessionFetches_, 1);
  clock_.advance(1s);
  EXPECT_TRUE(admin());
  EXPECT_EQ(sessionFetches_, 2);
}

TEST_F(ModerationServiceTest, MalformedOrMissingSessionsAreFalseAndNotKept) {
  struct Case {
    const char* what;
    cloud::AuthSession session;
    bool fails;
  };
  const Case cases[] = {
      {"two parts", {true, "a", "header.payload"}, false},
      {"signed out", {false, "", ""}, false},
      {"refresh fails", {true, "a", tokenWith({{"cognito:groups", {"admins"}}})}, true},
      {"payload not JSON", {true, "a", "h.bm90IGpzb24.s"}, false},
      {"payload a list", {true, "a", tokenWith(Json::array({"admins"}))}, false},
      {"groups not texts", {true, "a", tokenWith({{"cognito:groups", {1, 2}}})}, false},
  };
  for (const Case& c : cases) {
    session_ = c.session;
    sessionFails_ = c.fails;
    const int before = sessionFetches_;
    EXPECT_FALSE(admin()) << c.what;
    EXPECT_FALSE(admin()) << c.what;
    EXPECT_EQ(sessionFetches_, before + 2) << c.what << ": the answer was kept";
  }
}

TEST_F(ModerationServiceTest, AdminsGroupAmongOthersAndSignOutForgets) {
  session_.idToken = tokenWith({{"cognito:groups", {"testers", "admins"}}});
  EXPECT_TRUE(admin());
  session_.idToken = tokenWith({{"cognito:groups", {"testers"}}});
  EXPECT_TRUE(admin());
  service_.clear();
  EXPECT_FALSE(admin());
  EXPECT_EQ(sessionFetches_, 2);
}

TEST_F(ModerationServiceTest, EventFilterIsTheAndOfTheGivenConditionsInOrder) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data({{"listModerationEvents", {{"items", Json::array()}}}});
  };
  runUntilComplete(service_.fetchPendingEvents({}));
  EXPECT_FALSE(api_.sent.back().variables.contains("filter"));
  EXPECT_EQ(api_.sent.back().variables["limit"], 25);
  runUntilComplete(service_.fetchPendingEvents(
      {.category = ModerationEventCategory::spam, .severity = ModerationEventSeverity::high}));
  EXPECT_EQ(api_.sent.back().variables["filter"],
            (Json{{"and", {{{"category", {{"eq", "spam"}}}}, {{"severity", {{"eq", "high"}}}}}}}));
  runUntilComplete(
      service_.fetchPendingEvents({.actionTaken = "ban",
                                   .category = ModerationEventCategory::abuse,
                                   .severity = ModerationEventSeverity::low,
                                   .reviewStatus = ModerationEventReviewStatus::pending}));
  Json order = Json::array();
  for (const Json& condition : api_.sent.back().variables["filter"]["and"])
    order.push_back(condition.begin().key());
  EXPECT_EQ(order, (Json{"reviewStatus", "category", "severity", "actionTaken"}));
  runUntilComplete(
      service_.fetchPendingEvents({.reviewStatus = ModerationEventReviewStatus::pending}));
  EXPECT_EQ(api_.sent.back().variables["filter"], (Json{{"reviewStatus", {{"eq", "pending"}}}}));
}

TEST_F(ModerationServiceTest, EventsComeNewestFirstAndErrorsMap) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::data(
        {{"listModerationEvents",
          {{"items",
            {eventJson({{"id", "old"}, {"createdAt", "2023-11-01T00:00:00.000Z"}}), nullptr,
             eventJson({{"id", "new"}, {"createdAt", "2023-11-03T00:00:00.000Z"}}),
             eventJson({{"id", "mid"}, {"createdAt", "2023-11-02T00:00:00.000Z"}})}}}}});
  };
  std::vector<ModerationEvent> events = runUntilComplete(service_.fetchPendingEvents({}));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].id(), "new");
  EXPECT_EQ(events[2].id(), "old");

  struct Case {
    std::vector<std::string> messages;
    const char* text;
  };
  const Case cases[] = {
      {{"Not Authorized to access listModerationEvents"},
       "Failed to fetch moderation events: Not Authorized to access listModerationEvents"},
      {{"Unauthorized"}, "Access denied: Admin privileges required"},
      {{"Throttled", "Permission denied"}, "Access denied: Admin privileges required"},
      {{"Throttled", "Try again"}, "Failed to fetch moderation events: Throttled, Try again"},
  };
  for (const Case& c : cases) {
    api_.answer = [&c](const cloud::GraphQLRequest&) { return FakeGraphQL::failure(c.messages); };
    EXPECT_EQ(failureOf(service_.fetchPendingEvents({})), c.text);
  }
  api_.answer = [](const cloud::GraphQLRequest&) { return FakeGraphQL::data(nullptr); };
  EXPECT_TRUE(runUntilComplete(service_.fetchPendingEvents({})).empty());
}

TEST_F(ModerationServiceTest, RevokeWritesTheRevocationRecord) {
  echoUpdates();
  ModerationEvent muted = ModerationEvent::fromJson(eventJson(
      {{"reviewStatus", "action_taken"}, {"actionTaken", "mute_24h"}, {"reviewNotes", "spam"}}));
  auto revoked = runUntilComplete(service_.revokeAction(muted, "Appeal approved", "boss@x.org"));
  ASSERT_TRUE(revoked);
  EXPECT_EQ(revoked->actionTaken(), "revoked_mute_24h");
  EXPECT_EQ(lastInput()["reviewNotes"],
            "ACTION REVOKED by boss@x.org: mute_24h - Reason: Appeal approved\n\nOriginal notes: "
            "spam");
  EXPECT_EQ(lastInput()["reviewStatus"], "action_taken");
  EXPECT_EQ(lastInput()["reviewedBy"], "boss@x.org");

  ModerationEvent bare = ModerationEvent::fromJson(eventJson());
  runUntilComplete(service_.revokeAction(bare, std::nullopt, "boss@x.org"));
  EXPECT_EQ(lastInput()["actionTaken"], "revoked_unknown");
  EXPECT_EQ(lastInput()["reviewNotes"], "ACTION REVOKED by boss@x.org: unknown");

  api_.answer = [](const cloud::GraphQLRequest&) { return FakeGraphQL::failure({"Boom"}); };
  EXPECT_EQ(failureOf(service_.revokeAction(bare, std::nullopt, "b")),
            "Failed to revoke action: Boom");
}

TEST_F(ModerationServiceTest, DecisionsKeepWhatTheyDoNotChange) {
  echoUpdates();
  ModerationEvent event = ModerationEvent::fromJson(
      eventJson({{"reviewNotes", "first look"}, {"decryptedContent", "buy pills"}}));
  runUntilComplete(service_.takeAction("mute_1h", event, std::nullopt, "boss@x.org"));
  EXPECT_EQ(lastInput()["actionTaken"], "mute_1h");
  EXPECT_EQ(lastInput()["reviewNotes"], "first look");
  EXPECT_EQ(lastInput()["reviewStatus"], "action_taken");
  EXPECT_EQ(lastInput()["decryptedContent"], "buy pills");
  EXPECT_EQ(lastInput()["id"], "e1");

  ModerationEvent acted = ModerationEvent::fromJson(eventJson({{"actionTaken", "warn"}}));
  runUntilComplete(service_.dismissEvent(acted, "boss@x.org"));
  EXPECT_EQ(lastInput()["reviewStatus"], "dismissed");
  EXPECT_EQ(lastInput()["reviewNotes"], "Dismissed by admin");
  EXPECT_EQ(lastInput()["actionTaken"], "warn");

  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::failure({"Access denied to updateModerationEvent"});
  };
  EXPECT_EQ(failureOf(service_.takeAction("ban", event, "x", "b")),
            "Access denied: Admin privileges required");
}

TEST_F(ModerationServiceTest, UserFlagIsAPendingMediumReport) {
  api_.answer = [](const cloud::GraphQLRequest& request) {
    return FakeGraphQL::data({{"createModerationEvent", request.variables["input"]}});
  };
  auto created =
      runUntilComplete(service_.createUserFlag({ModerationEventCategory::abuse, "you fool", "g1",
                                                "m9", "me@example.com", "them@example.com"}));
  ASSERT_TRUE(created);
  const Json& input = lastInput();
  EXPECT_EQ(input["eventType"], "user_flag");
  EXPECT_EQ(input["reviewStatus"], "pending");
  EXPECT_EQ(input["severity"], "medium");
  EXPECT_EQ(input["category"], "abuse");
  EXPECT_EQ(input["reportedBy"], "me@example.com");
  EXPECT_EQ(input["userId"], "them@example.com");
  EXPECT_EQ(input["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(input["id"].get<std::string>()[14], '4');
  EXPECT_TRUE(input["actionTaken"].is_null());

  api_.answer = [](const cloud::GraphQLRequest&) {
    return FakeGraphQL::failure({"Unauthorized", "x"});
  };
  EXPECT_EQ(
      failureOf(service_.createUserFlag({ModerationEventCategory::spam, "", "g", "m", "a", "b"})),
      "Failed to create moderation event: Unauthorized, x");
}

// The history pages, each answered in turn; items are JSON text as AWSJSON arrives.
class ModerationHistoryTest : public ModerationServiceTest {
 protected:
  std::vector<Json> pages_;
  void SetUp() override {
    api_.answer = [this](const cloud::GraphQLRequest& request) {
      std::size_t index = 0;
      if (request.variables["nextToken"].is_string())
        index = std::stoul(request.variables["nextToken"].get<std::string>());
      return FakeGraphQL::data({{"getUserModerationEvents", pages_.at(index)}});
    };
  }
  static Json page(Json items, Json next) {
    return {{"items", items.dump()}, {"nextToken", std::move(next)}};
  }
  // An event decided `ago` before the clock's time, in group `group`.
  Json decided(std::string action, std::string group, std::chrono::seconds ago,
               Json extra = Json::object()) {
    const AwsDateTime at(
        std::chrono::time_point_cast<AwsDateTime::TimePoint::duration>(clock_.now() - ago));
    Json json = eventJson({{"id", action + group + std::to_string(ago.count())},
                           {"groupId", group},
                           {"reviewStatus", "action_taken"},
                           {"actionTaken", action},
                           {"updatedAt", at.format()}});
    json.update(extra);
    return json;
  }
  ModerationStatus status(std::string group = "g1") {
    return runUntilComplete(service_.getUserModerationStatus("me@example.com", group));
  }
};

TEST_F(ModerationHistoryTest, EveryPageIsRead) {
  pages_ = {page(Json::array({decided("warn", "g1", 9000s)}), "1"),
            page(Json::array({decided("warn", "g2", 10s)}), "2"),
            page(Json::array({decided("ban", "g3", 5s)}), nullptr)};
  auto history = runUntilComplete(service_.fetchUserModerationHistory());
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(api_.sent.size(), 3u);
  EXPECT_EQ(api_.sent[0].variables, (Json{{"limit", 50}, {"nextToken", nullptr}}));
  EXPECT_EQ(api_.sent[0].operationName, "GetUserModerationEvents");
  EXPECT_EQ(status("g1").type, ModerationType::banned);
}

TEST_F(ModerationHistoryTest, ARepeatedTokenEndsTheReading) {
  pages_ = {page(Json::array({decided("warn", "g1", 10s)}), "1"), page(Json::array(), "1")};
  EXPECT_EQ(runUntilComplete(service_.fetchUserModerationHistory()).size(), 1u);
  EXPECT_EQ(api_.sent.size(), 2u);
}

TEST_F(ModerationHistoryTest, MuteRunsFromTheDecisionNotTheReport) {
  // Reported two hours ago, muted for an hour ten minutes ago.
  pages_ = {page(
      Json::array({decided("mute_1h", "g1", 600s, {{"createdAt", "2023-11-14T20:13:20.000Z"}})}),
      nullptr)};
  ModerationStatus muted = status();
  EXPECT_EQ(muted.type, ModerationType::muted);
  EXPECT_EQ(muted.message, "Temporarily muted");
  ASSERT_TRUE(muted.expiresAt);
  EXPECT_EQ(formatMuteRemaining(*muted.expiresAt, clock_.now()), "50m remaining");
  EXPECT_FALSE(muted.canSend());
}

TEST_F(ModerationHistoryTest, StatusRules) {
  struct Case {
    const char* what;
    std::vector<Json> events;
    ModerationType type;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {"a ban in another group bans here",
       {decided("ban", "g2", 100s)},
       ModerationType::banned,
       "Permanent ban"},
      {"a warning in another group does not count",
       {decided("warn", "g2", 100s)},
       ModerationType::none,
       std::nullopt},
      {"a revoked ban does not ban",
       {decided("revoked_ban", "g1", 100s)},
       ModerationType::none,
       std::nullopt},
      {"an expired mute is passed over",
       {decided("mute_1h", "g1", 3660s)},
       ModerationType::none,
       std::nullopt},
      {"an expired mute shows the older warning",
       {decided("mute_1h", "g1", 3660s), decided("warn", "g1", 7200s, {{"reviewNotes", "Calm"}})},
       ModerationType::warned,
       "Calm"},
      {"pending and dismissed decisions never count",
       {decided("ban", "g1", 10s, {{"reviewStatus", "pending"}}),
        decided("ban", "g1", 10s, {{"reviewStatus", "dismissed"}})},
       ModerationType::none,
       std::nullopt},
      {"a newer warning hides an older running mute",
       {decided("mute_7d", "g1", 3600s), decided("warn", "g1", 60s)},
       ModerationType::warned,
       "You have received a warning from moderators"},
      {"a newer running mute hides an older warning",
       {decided("warn", "g1", 3600s),
        decided("mute_24h", "g1", 60s, {{"reviewNotes", "Cool off"}})},
       ModerationType::muted,
       "Cool off"},
      {"the first of ban and suspend wins",
       {decided("suspend", "g2", 10s), decided("ban", "g3", 100s)},
       ModerationType::suspended,
       "Account suspended"},
      {"a deleted message changes nothing",
       {decided("message_deleted", "g1", 10s)},
       ModerationType::none,
       std::nullopt},
  };
  for (const Case& c : cases) {
    pages_ = {page(Json(c.events), nullptr)};
    ModerationStatus result = status();
    EXPECT_EQ(result.type, c.type) << c.what;
    EXPECT_EQ(result.message, c.message) << c.what;
  }
}

TEST_F(ModerationHistoryTest, AnUnreadableHistoryReadsAsNone) {
  api_.answer = [](const cloud::GraphQLRequest&) { return FakeGraphQL::failure({"Boom"}); };
  EXPECT_EQ(status(), ModerationStatus::none());
  EXPECT_EQ(failureOf(service_.fetchUserModerationHistory()),
            "Failed to fetch moderation history: Boom");
  pages_ = {Json{{"items", "42"}}};
  SetUp();
  EXPECT_EQ(status(), ModerationStatus::none());
}

}  // namespace
}  // namespace ov
