/*
 * Tests the vote service against a fake GraphQL sender, with no server involved. Each test sets
 * the fake's answer, runs a service call to its end, and then checks both the requests recorded by
 * the fake and the service's local map of votes. That map is the shared state: answered votes,
 * loads and lookups fill it, a withdrawn vote leaves it, and clear empties it. Much of the file is
 * about what must not change it, namely failed votes and loads that break off.
 */
#include "app/forums/services/vote_service.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/run_until_complete.h"
#include "platform/async/when_all.h"
#include "tests/app/forums/services/forum_fake_graphql.h"

namespace ov::testing {
namespace {

using json::Json;
using Kind = ForumVoteVoteType;
using Target = ForumVoteTargetType;

// api_ and username_ are declared before service_, which is built from both. The user lambda reads
// username_ on each call, so a test can switch users or sign out just by assigning it.
class VoteServiceTest : public ::testing::Test {
 protected:
  ForumFakeGraphQL api_;
  std::optional<std::string> username_ = "voter";
  VoteService service_{{api_.sender(), [this]() -> async::Task<std::optional<std::string>> {
                          co_return username_;
                        }}};

  template <class T>
  T run(async::Task<T> task) {
    return async::runUntilComplete(std::move(task));
  }

  // Every later request gets this same answer, until api_.answer is set again.
  void answerVote(Json answer) {
    api_.answer = [answer](const cloud::GraphQLRequest&) {
      return ForumFakeGraphQL::dataText({{"voteForumContent", answer}});
    };
  }
  // Pages of votes: page n (from 0) holds `perPage` up-votes on posts "n-i"; every page but
  // `lastPage` carries a token.
  void answerPages(int perPage, int lastPage) {
    api_.answer = [perPage, lastPage](const cloud::GraphQLRequest& request) {
      // The token is simply the number of the next page, and a request without one is page 0.
      const int page = request.variables.contains("nextToken")
                           ? std::stoi(request.variables["nextToken"].get<std::string>())
                           : 0;
      Json items = Json::array();
      for (int i = 0; i < perPage; ++i)
        items.push_back({{"targetType", "POST"},
                         {"targetId", std::to_string(page) + "-" + std::to_string(i)},
                         {"voteType", "UPVOTE"}});
      // A null token ends the series.
      Json token = page == lastPage ? Json() : Json(std::to_string(page + 1));
      return ForumFakeGraphQL::dataText(
          {{"forumVotesByUser", {{"items", items}, {"nextToken", token}}}});
    };
  }
};

TEST_F(VoteServiceTest, RepeatingTheVoteWithdrawsItAndAnyOtherChoiceSendsTheKind) {
  const struct {
    std::optional<Kind> local;
    Kind chosen;
    const char* sent;
  } cases[] = {
      {Kind::UPVOTE, Kind::UPVOTE, "NONE"},
      {Kind::UPVOTE, Kind::DOWNVOTE, "DOWNVOTE"},
      {Kind::DOWNVOTE, Kind::DOWNVOTE, "NONE"},
      {std::nullopt, Kind::UPVOTE, "UPVOTE"},
  };
  // The cases share one service and one comment, so each begins by setting its own starting vote.
  for (const auto& c : cases) {
    // Sets the local vote through a first answer, then votes again.
    answerVote({{"currentVote", c.local ? Json(enumName(*c.local)) : Json()}});
    // DOWNVOTE is sent whatever the case, yet the map takes on c.local: it follows the server's
    // currentVote, not the button pressed.
    run(service_.toggleVote(Target::COMMENT, "c1", Kind::DOWNVOTE, 0, 0));
    ASSERT_EQ(service_.getLocalVote(Target::COMMENT, "c1"), c.local);
    answerVote({{"currentVote", nullptr}});
    run(service_.toggleVote(Target::COMMENT, "c1", c.chosen, 0, 0));
    EXPECT_EQ(api_.last().variables,
              Json({{"targetType", "COMMENT"}, {"targetId", "c1"}, {"voteType", c.sent}}));
  }
}

TEST_F(VoteServiceTest, AnswerSetsTheLocalVoteAndMissingCountsComeFromTheScreen) {
  answerVote({{"currentVote", "UPVOTE"}});
  // The answer has no counts, so the 7 and 3 shown on screen are kept and the score is 7 - 3 = 4.
  VoteResult result = run(service_.toggleVote(Target::POST, "p1", Kind::UPVOTE, 7, 3));
  EXPECT_TRUE(result.success);
  EXPECT_EQ(result.upvotes, 7);
  EXPECT_EQ(result.downvotes, 3);
  EXPECT_EQ(result.score, 4);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::UPVOTE);
  // Post and comment votes are kept apart, even under the same id.
  EXPECT_FALSE(service_.getLocalVote(Target::COMMENT, "p1"));

  // With counts but no score, the score is worked out as 10 - 1 = 9. A score the server does send
  // wins, as the 40 below shows against 1 - 2.
  answerVote({{"currentVote", nullptr}, {"upvotes", 10}, {"downvotes", 1}});
  result = run(service_.toggleVote(Target::POST, "p1", Kind::UPVOTE, 7, 3));
  EXPECT_EQ(result.score, 9);
  EXPECT_FALSE(service_.getLocalVote(Target::POST, "p1"));
  answerVote({{"currentVote", "DOWNVOTE"}, {"upvotes", 1}, {"downvotes", 2}, {"score", 40}});
  EXPECT_EQ(run(service_.toggleVote(Target::POST, "p1", Kind::DOWNVOTE, 0, 0)).score, 40);
}

TEST_F(VoteServiceTest, FailedVoteAnswersZeroCountsAndKeepsTheMap) {
  answerVote({{"currentVote", "UPVOTE"}});
  run(service_.toggleVote(Target::POST, "p1", Kind::UPVOTE, 0, 0));
  // Four ways to fail: a server error, of which the first message is used with its time made
  // local; an answer without data; a sender that throws; and an unknown kind of vote.
  const struct {
    std::function<cloud::GraphQLResponse(const cloud::GraphQLRequest&)> answer;
    std::string error;
  } cases[] = {
      {[](const cloud::GraphQLRequest&) {
         return ForumFakeGraphQL::failure({"Muted until 2026-11-03 14:05 UTC", "more"});
       },
       "Muted until Nov 3, "},
      {[](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; }, "Vote failed"},
      {[](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
         throw std::runtime_error("offline");
       },
       "offline"},
      {[](const cloud::GraphQLRequest&) {
         return ForumFakeGraphQL::dataText({{"voteForumContent", {{"currentVote", "MAYBE"}}}});
       },
       "Unknown vote kind: MAYBE"},
  };
  for (const auto& c : cases) {
    api_.answer = c.answer;
    VoteResult result = run(service_.toggleVote(Target::POST, "p1", Kind::DOWNVOTE, 5, 5));
    EXPECT_FALSE(result.success);
    // The counts of 5 and 5 passed in are not handed back on failure.
    EXPECT_EQ(result.upvotes + result.downvotes + result.score, 0);
    ASSERT_TRUE(result.error);
    // Compared by its beginning, because the hour after "Nov 3, " depends on the time zone.
    EXPECT_TRUE(result.error->starts_with(c.error)) << *result.error;
    EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::UPVOTE);
  }
}

TEST_F(VoteServiceTest, LoadStopsAfterTenPagesAndLeavesTheOldestOut) {
  answerPages(500, 10);  // 5,500 votes on 11 pages
  EXPECT_TRUE(run(service_.loadMyVotes()));
  // Page 9 still carries a token, but no eleventh request goes out: 10 pages of 500 make 5,000
  // votes, up to "9-499", and "10-0" is left out.
  EXPECT_EQ(api_.count("MyForumVotes"), 10);
  EXPECT_EQ(api_.sent.front().variables, Json({{"userId", "voter"}}));
  EXPECT_EQ(api_.sent[1].variables, Json({{"userId", "voter"}, {"nextToken", "1"}}));
  EXPECT_NE(api_.sent.front().document.find("limit: 500"), std::string::npos);
  EXPECT_EQ(service_.getLocalVote(Target::POST, "9-499"), Kind::UPVOTE);
  EXPECT_FALSE(service_.getLocalVote(Target::POST, "10-0"));
  // Loaded once per user.
  EXPECT_TRUE(run(service_.loadMyVotes()));
  EXPECT_EQ(api_.count("MyForumVotes"), 10);
}

TEST_F(VoteServiceTest, ItemsWithoutKindAreSkippedAndAnUnknownKindFailsTheLoad) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText(
        {{"forumVotesByUser",
          {{"items",
            {{{"targetType", "POST"}, {"targetId", "p1"}, {"voteType", "DOWNVOTE"}},
             {{"targetType", "POST"}, {"targetId", "p2"}},
             {{"targetType", "COMMENT"}, {"targetId", "c1"}, {"voteType", nullptr}}}}}}});
  };
  EXPECT_TRUE(run(service_.loadMyVotes()));
  EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::DOWNVOTE);
  EXPECT_FALSE(service_.getLocalVote(Target::POST, "p2"));
  EXPECT_FALSE(service_.getLocalVote(Target::COMMENT, "c1"));

  // Another user name makes the service load again, although the first user's load succeeded.
  username_ = "second";
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText(
        {{"forumVotesByUser",
          {{"items", {{{"targetType", "POST"}, {"targetId", "p9"}, {"voteType", "SIDEWAYS"}}}}}}});
  };
  EXPECT_FALSE(run(service_.loadMyVotes()));
  EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::DOWNVOTE) << "the map is as before";
}

TEST_F(VoteServiceTest, AnErrorOnTheThirdPageFailsAndKeepsTheMapAsItWas) {
  answerVote({{"currentVote", "UPVOTE"}});
  run(service_.toggleVote(Target::POST, "kept", Kind::UPVOTE, 0, 0));
  const auto pages = [](const cloud::GraphQLRequest& request) {
    if (request.variables.value("nextToken", "") == "2")
      return ForumFakeGraphQL::failure({"throttled"});
    // No token answers page1 and token "1"; token "1" answers page2 and token "2"; token "2"
    // fails. That makes three requests per load.
    const std::string next = request.variables.contains("nextToken") ? "2" : "1";
    return ForumFakeGraphQL::dataText(
        {{"forumVotesByUser",
          {{"items",
            {{{"targetType", "POST"}, {"targetId", "page" + next}, {"voteType", "DOWNVOTE"}}}},
           {"nextToken", next}}}});
  };
  api_.answer = pages;
  EXPECT_FALSE(run(service_.loadMyVotes()));
  EXPECT_EQ(api_.count("MyForumVotes"), 3);
  EXPECT_EQ(service_.getLocalVote(Target::POST, "kept"), Kind::UPVOTE);
  // Page 1 had arrived in full but is not in the map, so votes are taken over only once the whole
  // series has succeeded.
  EXPECT_FALSE(service_.getLocalVote(Target::POST, "page1"));
  // The next call tries again.
  EXPECT_FALSE(run(service_.loadMyVotes()));
  // A failed load is not remembered as done, and it starts again from the first page: 3 + 3
  // requests.
  EXPECT_EQ(api_.count("MyForumVotes"), 6);
}

TEST_F(VoteServiceTest, ConcurrentLoadsShareOneSeriesOfPages) {
  answerPages(2, 1);
  bool answers[3] = {};
  // The coroutine keeps its parameters as references, so the service and the answers must outlive
  // it; both last until whenAll is done.
  auto loader = [](VoteService& service, bool& into) -> async::Task<void> {
    auto loading = service.loadMyVotes();
    into = co_await loading;
  };
  std::vector<async::Task<void>> loaders;
  for (bool& answer : answers)
    loaders.push_back(loader(service_, answer));
  run(async::whenAll(std::move(loaders)));
  // Pages 0 and 1 are fetched once for all three callers, 2 requests and not 6.
  EXPECT_EQ(api_.count("MyForumVotes"), 2);
  EXPECT_TRUE(answers[0] && answers[1] && answers[2]);
}

TEST_F(VoteServiceTest, SignOutEmptiesTheMapAndTheNextLoadReadsAgain) {
  answerPages(3, 0);
  EXPECT_TRUE(run(service_.loadMyVotes()));
  EXPECT_EQ(service_.getLocalVote(Target::POST, "0-1"), Kind::UPVOTE);
  service_.clear();
  EXPECT_FALSE(service_.getLocalVote(Target::POST, "0-1"));
  EXPECT_TRUE(run(service_.loadMyVotes()));
  // One page before clear and one after it, so clear also forgets that this user was loaded.
  EXPECT_EQ(api_.count("MyForumVotes"), 2);
}

// Without a user both calls give up before sending anything; the load answers false and the lookup
// an empty map.
TEST_F(VoteServiceTest, NobodySignedInLoadsNothingAndLooksUpNothing) {
  username_.reset();
  EXPECT_FALSE(run(service_.loadMyVotes()));
  EXPECT_TRUE(run(service_.fetchUserVotes({"c1", "c2"}, "p1")).empty());
  EXPECT_TRUE(api_.sent.empty());
}

TEST_F(VoteServiceTest, LookUpsRunEightAtATimeAndFillTheMap) {
  api_.answer = [](const cloud::GraphQLRequest& request) {
    const std::string id = request.variables["id"];
    // A vote's id is made of user, target type and target. The "x" in the answer shows that
    // results are filed under the id asked for, not under the targetId returned.
    if (id == "voter#COMMENT#c3" || id == "voter#POST#p1")
      return ForumFakeGraphQL::dataText({{"getForumVote",
                                          {{"id", id},
                                           {"userId", "voter"},
                                           {"targetId", "x"},
                                           {"voteType", "DOWNVOTE"},
                                           {"createdAt", "2026-11-01T00:00:00Z"}}}});
    // One refused lookup leaves out that comment's vote and does not fail the others.
    if (id == "voter#COMMENT#c4")
      return ForumFakeGraphQL::failure({"denied"});
    return ForumFakeGraphQL::dataText({{"getForumVote", nullptr}});
  };
  std::vector<std::string> comments;
  for (int i = 0; i < 100; ++i)
    comments.push_back("c" + std::to_string(i));
  std::map<std::string, Kind> votes = run(service_.fetchUserVotes(comments, "p1"));
  EXPECT_EQ(votes, (std::map<std::string, Kind>{{"c3", Kind::DOWNVOTE}, {"p1", Kind::DOWNVOTE}}));
  // 100 comments and the post, with the post asked for first.
  EXPECT_EQ(api_.count("GetForumVote"), 101);
  EXPECT_EQ(api_.maxInFlight, 8);
  EXPECT_EQ(api_.sent.front().variables, Json({{"id", "voter#POST#p1"}}));
  EXPECT_EQ(service_.getLocalVote(Target::COMMENT, "c3"), Kind::DOWNVOTE);
  EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::DOWNVOTE);

  api_.sent.clear();
  // Without comments only the post is looked up.
  run(service_.fetchUserVotes({}, "p2"));
  ASSERT_EQ(api_.sent.size(), 1u);
  EXPECT_EQ(api_.sent.front().variables, Json({{"id", "voter#POST#p2"}}));
  EXPECT_EQ(service_.getLocalVote(Target::POST, "p1"), Kind::DOWNVOTE) << "never removes a vote";
}

}  // namespace
}  // namespace ov::testing
