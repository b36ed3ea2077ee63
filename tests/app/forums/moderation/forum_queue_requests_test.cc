// The queue's actions through the real forum moderation service against a fake GraphQL API: what
// the moderator's choices send to the back end.
#include <gtest/gtest.h>

#include "app/forums/moderation/forum_moderation_routes.h"
#include "app/forums/services/forum_moderation_service.h"
#include "app/forums/services/forum_service.h"
#include "app/moderation/services/moderation_service.h"
#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "platform/crypto/base64.h"
#include "tests/app/group_chat/fake_graphql.h"

namespace ov {
namespace {

using async::runUntilComplete;
using json::Json;
using testing::FakeGraphQL;

// Runs the model with the real services, so the checks see the GraphQL inputs that leave the
// program. Only the transport, the clock, the user's attributes and the session are faked.
class ForumQueueRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chooses the answer by the operation name in the request text. The opening bracket is part of
    // the search, so a longer name that merely begins the same way does not match. Operations not
    // listed get a failure, which makes an unexpected request visible.
    api_.answer = [](const cloud::GraphQLRequest& request) {
      if (request.document.find("createForumRestriction(") != std::string::npos)
        return FakeGraphQL::data({{"createForumRestriction", {{"id", "sub-ann"}}}});
      // The answer says action_taken even when a dismissal was sent, so the tests judge the inputs
      // that were sent, not this reply.
      if (request.document.find("updateForumReport(") != std::string::npos)
        return FakeGraphQL::data(
            {{"updateForumReport", {{"id", "r1"}, {"reviewStatus", "action_taken"}}}});
      if (request.document.find("forumReportsByStatus(") != std::string::npos)
        return FakeGraphQL::data({{"forumReportsByStatus", {{"items", Json::array()}}}});
      if (request.document.find("listForumHiddenContents(") != std::string::npos)
        return FakeGraphQL::data({{"listForumHiddenContents", {{"items", Json::array()}}}});
      if (request.document.find("listForumRestrictions(") != std::string::npos)
        return FakeGraphQL::data({{"listForumRestrictions", {{"items", Json::array()}}}});
      return FakeGraphQL::failure({"unexpected"});
    };
  }

  // The inputs of the requests that call `field`, in order.
  std::vector<Json> inputsOf(const std::string& field) const {
    // Requests are filtered but never reordered, so index 0 is the first one sent for that field.
    std::vector<Json> inputs;
    for (const auto& request : api_.sent)
      if (request.document.find(field + "(") != std::string::npos)
        inputs.push_back(request.variables["input"]);
    return inputs;
  }

  // The transport and the clock come before the services that use them: members are built in this
  // order and destroyed in reverse, so the services never outlive what they point to.
  FakeGraphQL api_;
  async::FakeClock clock_;
  ForumModerationService queue_{{api_.sender(),
                                 []() -> async::Task<cloud::UserAttributes> {
                                   co_return cloud::UserAttributes{{"email", "Boss@Orvanta.test"}};
                                 },
                                 &clock_}};
  ForumService forum_{{.send = api_.sender(), .clock = &clock_}};
  ModerationService admin_{
      {api_.sender(),
       []() -> async::Task<cloud::AuthSession> {
         // The administrator check reads the groups from the token's payload. The claims are
         // therefore encoded as the middle part of a three-part token, in base64url without
         // padding, as JWTs are.
         const std::string claims = R"({"cognito:groups":["admins"]})";
         co_return cloud::AuthSession{
             true, "a",
             "h." + crypto::base64UrlEncode(crypto::asBytes(claims), crypto::Padding::omit) + ".s"};
       },
       &clock_}};
  // Holds what a restriction needs: targetOwner becomes the restriction's id, targetAuthorId its
  // authorId, and id names the report to close.
  Json report_ = {
      {"id", "r1"},        {"targetType", "POST"},     {"targetId", "p1"},
      {"postId", "p1"},    {"targetOwner", "sub-ann"}, {"targetAuthorId", "ann@example.com"},
      {"category", "spam"}};
};

TEST_F(ForumQueueRequestsTest, AWeekMuteClosesTheReportWithMute168hAsTheActionTaken) {
  ForumModerationModel model(forumQueueDependencies(queue_, forum_, admin_));
  // One choice by the moderator leads to two writes: the restriction is created and the report is
  // closed.
  runUntilComplete(model.restrictTask(report_, std::chrono::hours(24 * 7), "Spam again"));
  const std::vector<Json> restrictions = inputsOf("createForumRestriction");
  ASSERT_EQ(restrictions.size(), 1u);
  EXPECT_EQ(restrictions[0]["id"], "sub-ann");
  EXPECT_EQ(restrictions[0]["authorId"], "ann@example.com");
  EXPECT_EQ(restrictions[0]["type"], "mute");
  const std::vector<Json> closes = inputsOf("updateForumReport");
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0]["id"], "r1");
  EXPECT_EQ(closes[0]["reviewStatus"], "action_taken");
  // The action is written in hours: 7 days * 24 = 168, giving "mute_168h". The moderator's note
  // travels along as the review note.
  EXPECT_EQ(closes[0]["actionTaken"], "mute_168h");
  EXPECT_EQ(closes[0]["reviewNotes"], "Spam again");
  EXPECT_FALSE(model.state().busy);
  // The model was never loaded before the action, so this single read can only come from the
  // reload.
  EXPECT_EQ(api_.count("forumReportsByStatus"), 1) << "reloaded after the success";
}

TEST_F(ForumQueueRequestsTest, ADismissalClosesWithoutAnActionAndABanClosesWithBan) {
  ForumModerationModel model(forumQueueDependencies(queue_, forum_, admin_));
  runUntilComplete(model.dismissTask(report_, ""));
  runUntilComplete(model.restrictTask(report_, std::nullopt, ""));
  const std::vector<Json> closes = inputsOf("updateForumReport");
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0]["reviewStatus"], "dismissed");
  // The key is left out altogether rather than sent as null.
  EXPECT_FALSE(closes[0].contains("actionTaken"));
  EXPECT_EQ(closes[1]["reviewStatus"], "action_taken");
  EXPECT_EQ(closes[1]["actionTaken"], "ban");
  // With no duration both records say "ban": the restriction's type and the report's action. The
  // at() call throws if no restriction was sent, where [] would read past the end.
  EXPECT_EQ(inputsOf("createForumRestriction").at(0)["type"], "ban");
}

}  // namespace
}  // namespace ov
