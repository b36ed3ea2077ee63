/*
 * Runs the moderation service against a fake GraphQL endpoint and a fake clock, checking both the
 * answer of a call and the requests it sent. A test sets api_.answer, runs a service call to its
 * end, then reads the recorded requests back. The moderator's attributes are fetched through a
 * callback, so a test can change them after the service is built. Refused or failed requests show
 * up as false or an empty list, with a text in lastError().
 */
#include "app/forums/services/forum_moderation_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/fake_clock.h"
#include "platform/async/run_until_complete.h"
#include "tests/app/forums/services/forum_fake_graphql.h"

namespace ov::testing {
namespace {

using namespace std::chrono_literals;
using json::Json;

// Members are built in declaration order. service_ takes a sender from api_ and the address of
// clock_, so both must stay declared above it.
class ForumModerationServiceTest : public ::testing::Test {
 protected:
  ForumFakeGraphQL api_;
  // 2026-11-03T14:05:00.250Z
  async::FakeClock clock_{async::Clock::WallTime(std::chrono::milliseconds(1'793'714'700'250))};
  // The capitals matter: requests are expected to carry this email in lower case.
  cloud::UserAttributes attributes_{{"sub", "mod-sub"}, {"email", "Mod@Example.com"}};
  ForumModerationService service_{
      {api_.sender(), [this]() -> async::Task<cloud::UserAttributes> { co_return attributes_; },
       &clock_}};

  template <class T>
  T run(async::Task<T> task) {
    // Finishes the task before returning, so a test can look at the recorded requests on the very
    // next line.
    return async::runUntilComplete(std::move(task));
  }
  void answerAll(Json data) {
    // The data is captured by copy because the lambda is called long after this function has
    // returned. The same answer goes to whichever operation is asked.
    api_.answer = [data](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::dataText(data); };
  }
  // at() throws when the last request has no "input" variable, as with hide and restore, whose
  // variables are flat.
  const Json& lastInput() const { return api_.last().variables.at("input"); }
};

TEST_F(ForumModerationServiceTest, BanHasNoEndAndAMuteEndsAfterItsDuration) {
  answerAll({{"createForumRestriction", {{"id", "m1"}}}});
  // No duration means a ban.
  EXPECT_TRUE(run(service_.restrict("Jane", std::nullopt, "m1", "  spam  ")));
  EXPECT_EQ(api_.last().operationName, "CreateForumRestriction");
  // A ban sends "until" as an explicit null instead of leaving the key out. Comparing the whole
  // object also catches extra keys.
  EXPECT_EQ(lastInput(), Json({{"id", "m1"},
                               {"authorId", "Jane"},
                               {"type", "ban"},
                               {"until", nullptr},
                               {"reason", "spam"},
                               {"createdBy", "mod@example.com"}}));
  // The end is the clock's time plus the duration: 3 November 14:05:00.250 plus 24h is 4 November
  // at the same time, milliseconds included. A blank reason becomes null.
  EXPECT_TRUE(run(service_.restrict("Jane", 24h, "m1", "   ")));
  EXPECT_EQ(lastInput()["type"], "mute");
  EXPECT_EQ(lastInput()["until"], "2026-11-04T14:05:00.250Z");
  EXPECT_EQ(lastInput()["reason"], nullptr);
  EXPECT_EQ(api_.count("UpdateForumRestriction"), 0);
}

TEST_F(ForumModerationServiceTest, RestrictingARestrictedMemberUpdatesTheRestriction) {
  api_.answer = [](const cloud::GraphQLRequest& request) {
    // Only the create is refused here, so the call can succeed solely through the update that
    // follows it.
    if (request.operationName == "CreateForumRestriction")
      return ForumFakeGraphQL::failure({"The conditional request failed"});
    return ForumFakeGraphQL::dataText({{"updateForumRestriction", {{"id", "m1"}}}});
  };
  EXPECT_TRUE(run(service_.restrict("Jane", std::nullopt, "m1", std::nullopt)));
  ASSERT_EQ(api_.sent.size(), 2u);
  EXPECT_EQ(api_.sent[1].operationName, "UpdateForumRestriction");
  // The update reuses the input of the create unchanged.
  EXPECT_EQ(api_.sent[1].variables, api_.sent[0].variables);
  // A refused create that the update makes good must not be reported as an error.
  EXPECT_FALSE(service_.lastError());

  // Each operation now fails under its own name, which shows whose message is kept: that of the
  // update, the last one tried. The create's text also differs from the one above, so the fallback
  // does not hang on that wording.
  api_.answer = [](const cloud::GraphQLRequest& request) {
    return ForumFakeGraphQL::failure({request.operationName + " refused"});
  };
  EXPECT_FALSE(run(service_.restrict("Jane", 1h, "m1", std::nullopt)));
  EXPECT_EQ(service_.lastError(), "UpdateForumRestriction refused");
}

TEST_F(ForumModerationServiceTest, ModeratorWithoutEmailIsAnErrorBeforeAnythingIsSent) {
  // createdBy and reviewedBy are filled from the email, so without one the calls throw instead of
  // answering false, and must do so before the first request.
  attributes_ = {{"sub", "mod-sub"}};
  EXPECT_THROW(run(service_.restrict("Jane", std::nullopt, "m1", std::nullopt)),
               std::runtime_error);
  EXPECT_THROW(run(service_.closeReport("r1", std::nullopt, "dismissed")), std::runtime_error);
  EXPECT_TRUE(api_.sent.empty());
}

TEST_F(ForumModerationServiceTest, HideSendsATrimmedReasonOnlyWhenThereIsOne) {
  answerAll({{"moderateForumContent", {{"success", true}}}});
  EXPECT_TRUE(run(service_.removeContent(" off topic ", "p1", "POST")));
  EXPECT_EQ(api_.last().variables, Json({{"action", "hide"},
                                         {"targetType", "POST"},
                                         {"targetId", "p1"},
                                         {"reason", "off topic"}}));
  // A blank and an absent reason both drop the key, whereas restrict() sends a null.
  for (const std::optional<std::string>& blank :
       {std::optional<std::string>("   "), std::optional<std::string>()}) {
    EXPECT_TRUE(run(service_.removeContent(blank, "c1", "COMMENT")));
    EXPECT_FALSE(api_.last().variables.contains("reason"));
  }
  EXPECT_TRUE(run(service_.restoreContent("c1", "COMMENT")));
  EXPECT_EQ(api_.last().variables,
            Json({{"action", "restore"}, {"targetType", "COMMENT"}, {"targetId", "c1"}}));
}

TEST_F(ForumModerationServiceTest, ClosingAReportSendsOnlyWhatIsGiven) {
  answerAll({{"updateForumReport", {{"id", "r1"}, {"reviewStatus", "dismissed"}}}});
  // The blank note leaves out reviewNotes, and the omitted last argument leaves out actionTaken.
  EXPECT_TRUE(run(service_.closeReport("r1", "  ", "dismissed")));
  EXPECT_EQ(lastInput(),
            Json({{"id", "r1"}, {"reviewStatus", "dismissed"}, {"reviewedBy", "mod@example.com"}}));
  EXPECT_TRUE(run(service_.closeReport("r1", " fine ", "action_taken", "ban")));
  EXPECT_EQ(lastInput(), Json({{"id", "r1"},
                               {"reviewStatus", "action_taken"},
                               {"reviewedBy", "mod@example.com"},
                               {"actionTaken", "ban"},
                               {"reviewNotes", "fine"}}));
}

TEST_F(ForumModerationServiceTest, SevenDayMuteOfAReportedAuthorClosesTheReport) {
  // Two operations run in one call, so the answer is picked by operation name.
  api_.answer = [](const cloud::GraphQLRequest& request) {
    if (request.operationName == "CreateForumRestriction")
      return ForumFakeGraphQL::dataText({{"createForumRestriction", {{"id", "owner-sub"}}}});
    return ForumFakeGraphQL::dataText({{"updateForumReport", {{"id", "r1"}}}});
  };
  const Json report = {{"id", "r1"}, {"targetOwner", "owner-sub"}, {"reporterSub", "rep"}};
  // The restriction's id is taken from targetOwner of the report, not from reporterSub.
  EXPECT_TRUE(run(service_.restrictForReport(report, "Jane", 7 * 24h, "rude")));
  ASSERT_EQ(api_.sent.size(), 2u);
  EXPECT_EQ(api_.sent[0].variables["input"]["id"], "owner-sub");
  // Seven days after 3 November 14:05 is 10 November at the same time.
  EXPECT_EQ(api_.sent[0].variables["input"]["until"], "2026-11-10T14:05:00.250Z");
  EXPECT_EQ(api_.sent[1].operationName, "CloseForumReport");
  // The action is written in hours, 7 * 24 = 168, and the reason for the mute is reused as the
  // review notes.
  EXPECT_EQ(lastInput(), Json({{"id", "r1"},
                               {"reviewStatus", "action_taken"},
                               {"reviewedBy", "mod@example.com"},
                               {"actionTaken", "mute_168h"},
                               {"reviewNotes", "rude"}}));
  EXPECT_EQ(ForumModerationService::actionTakenFor(24h), "mute_24h");
  EXPECT_EQ(ForumModerationService::actionTakenFor(std::nullopt), "ban");

  api_.answer = [](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::failure({"no"}); };
  // Without this the close sent by the successful call above would still be counted.
  api_.sent.clear();
  EXPECT_FALSE(run(service_.restrictForReport(report, "Jane", std::nullopt, std::nullopt)));
  EXPECT_EQ(api_.count("CloseForumReport"), 0) << "a failed restriction leaves the report open";
}

TEST_F(ForumModerationServiceTest, MemberNamesAskOncePerDistinctIdAndKeepOnlyNames) {
  api_.answer = [](const cloud::GraphQLRequest& request) {
    const std::string id = request.variables["id"];
    // "a" has a name, "b" an empty one and "c" null; only the first may reach the result.
    Json name = id == "a" ? Json("Alice") : id == "b" ? Json("") : Json();
    return ForumFakeGraphQL::dataText({{"getForumMember", {{"id", id}, {"displayName", name}}}});
  };
  // Null, the empty string and the number 7 are passed over and the second "a" is merged with the
  // first, which leaves a, b and c to ask for, in order of first appearance.
  std::map<std::string, std::string> names =
      run(service_.memberNames({nullptr, "", "a", "b", "a", 7, "c"}));
  EXPECT_EQ(names, (std::map<std::string, std::string>{{"a", "Alice"}}));
  ASSERT_EQ(api_.sent.size(), 3u);
  EXPECT_EQ(api_.sent[0].variables, Json({{"id", "a"}}));
  EXPECT_EQ(api_.sent[1].variables, Json({{"id", "b"}}));
  EXPECT_EQ(api_.sent[2].variables, Json({{"id", "c"}}));

  api_.sent.clear();
  EXPECT_TRUE(run(service_.memberNames({nullptr, ""})).empty());
  EXPECT_TRUE(api_.sent.empty());

  std::vector<Json> many;
  // Forty distinct ids are well above the limit, so the lookups overlap up to the peak of eight
  // and the rest have to wait.
  for (int i = 0; i < 40; ++i)
    many.push_back("m" + std::to_string(i));
  run(service_.memberNames(many));
  EXPECT_EQ(api_.sent.size(), 40u);
  EXPECT_EQ(api_.maxInFlight, 8);
}

TEST_F(ForumModerationServiceTest, QueuesKeepOrderOrSortNewestFirstAndEmptyAnswersAreNoError) {
  // The item that is not an object is dropped without failing the read, so two of the three
  // remain.
  answerAll({{"forumReportsByStatus",
              {{"items",
                {{{"id", "r2"}, {"createdAt", "2026-01-01T00:00:00Z"}},
                 "junk",
                 {{"id", "r1"}, {"createdAt", "2026-02-01T00:00:00Z"}}}}}}});
  std::vector<Json> reports = run(service_.fetchReports());
  ASSERT_EQ(reports.size(), 2u);
  // r2 is the older report and still comes first: reports are left in the order of the answer, and
  // the sorting is asked of the back end in the query.
  EXPECT_EQ(reports[0]["id"], "r2");
  EXPECT_EQ(api_.last().variables, Json({{"status", "pending"}}));
  EXPECT_NE(api_.last().document.find("forumReportsByStatus(reviewStatus: $status, "
                                      "sortDirection: DESC, limit: 200)"),
            std::string::npos);

  answerAll({{"listForumHiddenContents",
              {{"items",
                {{{"id", "old"}, {"createdAt", "2026-01-01T00:00:00.000Z"}},
                 {{"id", "none"}},
                 {{"id", "new"}, {"createdAt", "2026-03-01T00:00:00.000Z"}}}}}}});
  // Removed content is sorted after the read, newest first. An item without createdAt is kept and
  // goes last.
  std::vector<Json> removed = run(service_.fetchRemoved());
  ASSERT_EQ(removed.size(), 3u);
  EXPECT_EQ(removed[0]["id"], "new");
  EXPECT_EQ(removed[1]["id"], "old");
  EXPECT_EQ(removed[2]["id"], "none");

  // An empty list and a null in place of the list are both ordinary answers, not failures.
  for (const Json& empty : {Json({{"listForumRestrictions", {{"items", Json::array()}}}}),
                            Json({{"listForumRestrictions", nullptr}})}) {
    answerAll(empty);
    EXPECT_TRUE(run(service_.fetchRestrictions()).empty());
    EXPECT_FALSE(service_.lastError());
  }
}

TEST_F(ForumModerationServiceTest, FailuresLeaveTheFirstMessageOrRequestFailed) {
  // Of several messages the first is kept. A response without errors or data, a thrown exception
  // and data of the wrong shape have no message to give, so they share the general text.
  const struct {
    std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)> answer;
    const char* error;
  } cases[] = {
      {[](const cloud::GraphQLRequest&) {
         return ForumFakeGraphQL::failure({"Not authorized", "second"});
       },
       "Not authorized"},
      {[](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; }, "Request failed"},
      {[](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
         throw std::runtime_error("offline");
       },
       "Request failed"},
      {[](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::dataText(Json::array()); },
       "Request failed"},
  };
  for (const auto& c : cases) {
    api_.answer = c.answer;
    EXPECT_TRUE(run(service_.fetchRestrictions()).empty());
    EXPECT_EQ(service_.lastError(), c.error);
    // A write goes through the same cases as the read above and must leave the same text.
    EXPECT_FALSE(run(service_.liftRestriction("m1")));
    EXPECT_EQ(service_.lastError(), c.error);
    EXPECT_EQ(api_.last().variables, Json({{"input", {{"id", "m1"}}}}));
  }
  // The last case left an error behind, so this also shows that a success clears it.
  answerAll({{"setForumMemberName", {{"success", true}}}});
  EXPECT_TRUE(run(service_.setMemberName(" Old ", " New Name ")));
  EXPECT_EQ(api_.last().variables, Json({{"currentName", "Old"}, {"displayName", "New Name"}}));
  EXPECT_FALSE(service_.lastError());
}

}  // namespace
}  // namespace ov::testing
