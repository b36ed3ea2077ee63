#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/moderation/dashboard/moderation_dashboard_model.h"
#include "app/moderation/dashboard/moderation_labels.h"
#include "cloud/api/api_exception.h"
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

Json eventJson(Json extra = Json::object()) {
  Json json = {{"id", "e1"},
               {"messageId", "m1"},
               {"groupId", "g1"},
               {"userId", "abcdefghijkl@example.com"},
               {"reportedBy", "r@example.com"},
               {"eventType", "user_flag"},
               {"category", "abuse"},
               {"severity", "high"},
               {"reviewStatus", "pending"},
               {"createdAt", "2023-11-14T22:00:00.000Z"}};
  json.update(extra);
  return json;
}

class ModerationDashboardTest : public ::testing::Test {
 protected:
  FakeGraphQL api_;
  async::FakeClock clock_;
  std::string idToken_ =
      "h." +
      crypto::base64UrlEncode(crypto::asBytes(R"({"cognito:groups":["admins"]})"),
                              crypto::Padding::omit) +
      ".s";
  ModerationService moderation_{{api_.sender(),
                                 [this]() -> async::Task<cloud::AuthSession> {
                                   co_return cloud::AuthSession{true, "a", idToken_};
                                 },
                                 &clock_}};
  std::vector<Json> listed_ = {eventJson()};
  std::map<std::string, std::string> names_ = {{"g1", "General"}};
  std::optional<std::string> email_ = "Boss@Example.com";
  bool messageGone_ = false;
  std::optional<std::string> deleteRefusal_;
  std::vector<std::string> deletedMessages_;
  std::vector<DashboardNotice> notices_;
  std::unique_ptr<ModerationDashboardModel> model_;

  void SetUp() override {
    api_.answer = [this](const cloud::GraphQLRequest& request) {
      if (request.document.find("listModerationEvents(") != std::string::npos)
        return FakeGraphQL::data({{"listModerationEvents", {{"items", listed_}}}});
      if (request.document.find("updateModerationEvent(") != std::string::npos)
        return FakeGraphQL::data({{"updateModerationEvent", request.variables["input"]}});
      return FakeGraphQL::failure({"unexpected"});
    };
    ModerationDashboardModel::Dependencies deps;
    deps.moderation = &moderation_;
    deps.userEmail = [this]() -> async::Task<std::optional<std::string>> { co_return email_; };
    deps.groupName = [this](std::string id) -> async::Task<std::optional<std::string>> {
      if (id == "broken")
        throw std::runtime_error("read failed");
      auto it = names_.find(id);
      co_return it == names_.end() ? std::nullopt : std::optional(it->second);
    };
    deps.deleteMessage = [this](std::string id) -> async::Task<MessageDeletion> {
      if (deleteRefusal_)
        throw std::runtime_error(*deleteRefusal_);
      deletedMessages_.push_back(id);
      co_return messageGone_ ? MessageDeletion::alreadyGone : MessageDeletion::deleted;
    };
    model_ = std::make_unique<ModerationDashboardModel>(std::move(deps));
    model_->signalNotice().connect([this](const DashboardNotice& n) { notices_.push_back(n); });
  }

  ModerationEvent event(Json extra = Json::object()) {
    return ModerationEvent::fromJson(eventJson(std::move(extra)));
  }
  int updates() const { return api_.count("updateModerationEvent"); }
  const Json& lastInput() const { return api_.sent.back().variables.at("input"); }
};

TEST_F(ModerationDashboardTest, AdministratorsSeeThePendingEventsWithGroupNames) {
  listed_ = {eventJson(), eventJson({{"id", "e2"}, {"groupId", "gone"}}),
             eventJson({{"id", "e3"}, {"groupId", "broken"}})};
  runUntilComplete(model_->checkAdminAndFetch());
  const auto& state = model_->state();
  EXPECT_TRUE(state.isAdmin);
  EXPECT_FALSE(state.loading);
  EXPECT_EQ(state.currentUserEmail, "Boss@Example.com");
  EXPECT_EQ(state.events.size(), 3u);
  EXPECT_EQ(state.groupLabel("g1"), "General");
  EXPECT_EQ(state.groupLabel("gone"), "gone");
  EXPECT_EQ(state.groupLabel("broken"), "broken");
  EXPECT_EQ(api_.sent.front().variables["filter"], (Json{{"reviewStatus", {{"eq", "pending"}}}}));
}

TEST_F(ModerationDashboardTest, OthersAndUnreadableUsersAreNotAdministrators) {
  idToken_ = "h." + crypto::base64UrlEncode(crypto::asBytes("{}"), crypto::Padding::omit) + ".s";
  runUntilComplete(model_->checkAdminAndFetch());
  EXPECT_FALSE(model_->state().isAdmin);
  EXPECT_FALSE(model_->state().loading);
  EXPECT_TRUE(api_.sent.empty());

  email_.reset();
  idToken_ = "h." +
             crypto::base64UrlEncode(crypto::asBytes(R"({"cognito:groups":["admins"]})"),
                                     crypto::Padding::omit) +
             ".s";
  SetUp();
  runUntilComplete(model_->checkAdminAndFetch());
  EXPECT_FALSE(model_->state().isAdmin);
}

TEST_F(ModerationDashboardTest, ALoadFailureKeepsTheListAndSaysSo) {
  runUntilComplete(model_->checkAdminAndFetch());
  api_.answer = [](const cloud::GraphQLRequest&) { return FakeGraphQL::failure({"Unauthorized"}); };
  runUntilComplete(model_->fetchEvents());
  EXPECT_EQ(model_->state().events.size(), 1u);
  EXPECT_EQ(
      notices_.back(),
      (DashboardNotice{"Error loading events: Exception: Access denied: Admin privileges required",
                       DashboardNotice::Tone::red}));
}

TEST_F(ModerationDashboardTest, AnUnreachableServiceIsSaidInTheUsersWords) {
  runUntilComplete(model_->checkAdminAndFetch());
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw cloud::ApiException(cloud::ApiException::Kind::network, "A network error occurred.");
  };
  const std::string words = "Could not reach the server. Check your connection and try again.";
  runUntilComplete(model_->fetchEvents());
  EXPECT_EQ(notices_.back(),
            (DashboardNotice{"Error loading events: " + words, DashboardNotice::Tone::red}));
  runUntilComplete(model_->dismissEventTask(event()));
  EXPECT_EQ(notices_.back().text, "Failed to dismiss event: " + words);
  EXPECT_EQ(model_->state().events.size(), 1u);
}

TEST_F(ModerationDashboardTest, ActionsRecordTheReviewerAndReport) {
  runUntilComplete(model_->checkAdminAndFetch());
  runUntilComplete(model_->executeActionTask(event(), "mute_24h", ""));
  EXPECT_EQ(notices_.back().text,
            "Action \"mute_24h\" recorded for user abcdefghij...@example.com");
  Json update;
  for (const auto& r : api_.sent)
    if (r.document.find("updateModerationEvent(") != std::string::npos)
      update = r.variables["input"];
  EXPECT_EQ(update["actionTaken"], "mute_24h");
  EXPECT_EQ(update["reviewedBy"], "Boss@Example.com");
  EXPECT_TRUE(update["reviewNotes"].is_null());

  runUntilComplete(model_->revokeActionTask(
      event({{"reviewStatus", "action_taken"}, {"actionTaken", "mute_7d"}}), ""));
  EXPECT_EQ(notices_.back(), (DashboardNotice{"Mute (7d) revoked for abcdefghij...@example.com",
                                              DashboardNotice::Tone::green}));
  runUntilComplete(model_->dismissEventTask(event()));
  EXPECT_EQ(notices_.back().text, "Event dismissed");
}

TEST_F(ModerationDashboardTest, ARefusedDeleteFailsAndLeavesTheEventPending) {
  runUntilComplete(model_->checkAdminAndFetch());
  deleteRefusal_ = "Not Authorized to access deleteMessage on type Mutation";
  runUntilComplete(model_->deleteMessageTask(event()));
  EXPECT_EQ(updates(), 0);
  EXPECT_EQ(notices_.back(),
            (DashboardNotice{"Failed to delete message: Exception: Not Authorized to access "
                             "deleteMessage on type Mutation",
                             DashboardNotice::Tone::red}));
}

TEST_F(ModerationDashboardTest, AMessageAlreadyGoneCountsAsDeleted) {
  runUntilComplete(model_->checkAdminAndFetch());
  for (bool gone : {false, true}) {
    messageGone_ = gone;
    runUntilComplete(model_->deleteMessageTask(event()));
    EXPECT_EQ(notices_.back().text, "Message deleted and event resolved");
  }
  EXPECT_EQ(updates(), 2);
  EXPECT_EQ(deletedMessages_, (std::vector<std::string>{"m1", "m1"}));
}

TEST(ModerationLabels, UserIdsAreShortenedAfterTenCharacters) {
  struct Case {
    const char* id;
    const char* shown;
  };
  const Case cases[] = {
      {"abcdefghijkl@example.com", "abcdefghij...@example.com"},
      {"abcdefghij@example.com", "abcdefghij@example.com"},
      {"no-at-sign-here-at-all", "no-at-sign-here-at-all"},
      {"abcdefghijkl@one@two", "abcdefghij...@one"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(formatUserId(c.id), c.shown);
}

TEST(ModerationLabels, DatesAreRelativeAndLocal) {
  setenv("TZ", "UTC0", 1);
  tzset();
  using std::chrono::system_clock;
  const auto at = [](int y, int mo, int d, int h, int mi) {
    return system_clock::time_point(std::chrono::sys_days(std::chrono::year(y) / mo / d) +
                                    std::chrono::hours(h) + std::chrono::minutes(mi));
  };
  EXPECT_EQ(formatDateTime(at(2025, 3, 7, 21, 5), at(2025, 3, 8, 0, 5)),
            "3h ago (Mar 7, 2025 at 9:05 PM)");
  EXPECT_EQ(formatDateTime(at(2025, 3, 7, 0, 30), at(2025, 3, 7, 0, 31) + 30s),
            "1m ago (Mar 7, 2025 at 12:30 AM)");
  EXPECT_EQ(formatDateTime(at(2025, 3, 7, 12, 5), at(2025, 3, 8, 13, 5)),
            "1d ago (Mar 7, 2025 at 12:05 PM)");
  EXPECT_EQ(formatDateTime(at(2025, 3, 7, 12, 5), at(2025, 3, 7, 12, 0)),
            "Just now (Mar 7, 2025 at 12:05 PM)");
}

TEST(ModerationLabels, ActionsAndRevocations) {
  EXPECT_EQ(actionDisplayName("revoked_mute_1h"), "Mute (1h)");
  EXPECT_EQ(actionDisplayName("custom"), "custom");
  EXPECT_TRUE(isEnforcementAction("ban"));
  EXPECT_FALSE(isEnforcementAction("message_deleted"));
  EXPECT_FALSE(isEnforcementAction("revoked_ban"));
  EXPECT_EQ(categoryLabel(ModerationEventCategory::misinformation), "Misinfo");
  EXPECT_EQ(severityLabel(std::nullopt), "Unknown");
}

}  // namespace
}  // namespace ov
