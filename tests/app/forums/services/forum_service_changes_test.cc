/*
 * Checks the calls that change forum content or membership: posting, commenting, reporting,
 * editing, deleting, pinning and accepting the policy. Many tests first fill a cache with a read,
 * then make a change and count requests by operation name, which tells whether the next read came
 * from memory or was sent again. Failed calls answer false or no value, but whether they leave a
 * text in lastError() differs between methods, and the tests fix that for each one they try.
 */
#include "platform/crypto/hasher.h"
#include "platform/crypto/hex.h"
#include "tests/app/forums/services/forum_service_fixture.h"

namespace ov::testing {
namespace {

using namespace std::chrono_literals;
using json::Json;

// The record has no tags, flags or counts, so whatever a test expects of those must have been
// filled in by the service.
Json submittedPost() {
  return {{"id", "new-1"},
          {"categoryId", "c1"},
          {"title", "Hello"},
          {"content", "Body"},
          {"authorId", "jane@example.com"},
          {"authorName", "Jane"},
          {"createdAt", "2026-11-04T09:30:00.000Z"}};
}

class ForumChangesTest : public ForumServiceTest {
 protected:
  // Answers every forum action with `result`, and everything else with the other answers.
  void answerAction(Json result) {
    // The operations with replies of their own are matched first; what is left is taken to be an
    // action that answers `result`.
    api_.answer = [result](const cloud::GraphQLRequest& request) {
      if (request.operationName == "SubmitForumPost")
        return ForumFakeGraphQL::dataText({{"submitForumPost", submittedPost()}});
      if (request.operationName == "GetForumPost")
        return ForumFakeGraphQL::dataText({{"getForumPost", postJson("p1")}});
      if (request.operationName == "ListForumCategories")
        return ForumFakeGraphQL::dataText({{"listForumCategories", {{"items", Json::array()}}}});
      // Cuts the action's name out of the query text: from behind the first "{ " up to the next
      // parenthesis. "... { reportForumContent(targetType: ..." gives "reportForumContent". The
      // search for the parenthesis starts at the brace, which skips the one that opens the
      // variable declarations. The document must have a space right after its first brace.
      const std::string action = request.document.substr(
          request.document.find("{ ") + 2, request.document.find('(', request.document.find("{ ")) -
                                               request.document.find("{ ") - 2);
      return ForumFakeGraphQL::dataText({{action, result}});
    };
  }
  // One answer serves the different actions; alreadyReported matters to reportContent().
  Json success() { return {{"success", true}, {"id", "x"}, {"alreadyReported", false}}; }
};

TEST_F(ForumChangesTest, NewPostWithoutTagsSendsNoTagsAndIsKeptWithZeroCounts) {
  answerAction(success());
  // Fills the category cache, so that the end of the test can see it was dropped.
  run(service_.fetchCategories());
  // An absent list and an empty one must both leave the "tags" key out of the request.
  for (const std::optional<std::vector<std::string>>& tags :
       {std::optional<std::vector<std::string>>(), std::optional(std::vector<std::string>{})}) {
    std::optional<ForumPost> post = run(service_.createPost("c1", "Hello", "Body", false, tags));
    ASSERT_TRUE(post);
    // Refers to an entry of api_.sent, so it must not be used once another request has been
    // recorded, which may move the entries.
    const cloud::GraphQLRequest& sent = api_.sent.back();
    EXPECT_EQ(sent.operationName, "SubmitForumPost");
    EXPECT_EQ(sent.variables,
              Json({{"categoryId", "c1"}, {"title", "Hello"}, {"content", "Body"}}));
    EXPECT_FALSE(post->tags());
    EXPECT_EQ(post->upvotes(), 0);
    EXPECT_EQ(post->downvotes(), 0);
    EXPECT_EQ(post->score(), 0);
    EXPECT_EQ(post->commentCount(), 0);
    EXPECT_EQ(post->viewCount(), 0);
    EXPECT_EQ(post->isPinned(), false);
    EXPECT_EQ(post->isLocked(), false);
    // With no comments yet, the time of the last comment falls back to the time of the post.
    EXPECT_EQ(post->lastCommentAt(), post->createdAt());
  }
  // The capital J shows that the name came from authorName of the answer; the fallback, the part
  // of the id before the at sign, would give "jane".
  EXPECT_EQ(service_.authorNameOf("new-1", "jane@example.com"), "Jane");
  // A successful post also locks the display name.
  EXPECT_TRUE(service_.nameLocked());
  // The new post is already kept, so reading it must not raise the number of requests.
  const std::size_t sent = api_.sent.size();
  EXPECT_EQ(run(service_.getPost("new-1"))->title(), "Hello");
  EXPECT_EQ(api_.sent.size(), sent);
  // The category list was dropped: its post counts changed.
  run(service_.fetchCategories());
  // One read before the loop and one after it. The two posts drop the list but do not fetch it
  // themselves.
  EXPECT_EQ(api_.count("ListForumCategories"), 2);
}

TEST_F(ForumChangesTest, OnlyModeratorsAskForAPinnedPost) {
  answerAction(success());
  // The wish for a pin from an ordinary user is left out of the request, and the post itself still
  // goes through.
  std::optional<ForumPost> post =
      run(service_.createPost("c1", "Hello", "Body", true, std::vector<std::string>{"Diet"}));
  ASSERT_TRUE(post);
  EXPECT_FALSE(api_.last().variables.contains("isPinned"));
  EXPECT_EQ(api_.last().variables["tags"], Json({"Diet"}));
  EXPECT_EQ(post->isPinned(), false);
  // The answer carries no tags, so these are the ones that were passed in.
  EXPECT_EQ(post->tags(), std::vector<std::string>{"Diet"});
  // The admin flag is looked up again for the next post, so the same service now passes the pin
  // on.
  admin_ = true;
  post = run(service_.createPost("c1", "Hello", "Body", true, std::nullopt));
  EXPECT_EQ(
      api_.last().variables,
      Json({{"categoryId", "c1"}, {"title", "Hello"}, {"content", "Body"}, {"isPinned", true}}));
  EXPECT_EQ(post->isPinned(), true);
}

TEST_F(ForumChangesTest, RefusedPostLeavesTheReasonInLocalTime) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::failure({"Muted until 2026-11-03 14:05 UTC."});
  };
  EXPECT_FALSE(run(service_.createPost("c1", "t", "c", false, std::nullopt)));
  ASSERT_TRUE(service_.lastError());
  // The time in the refusal is rewritten from UTC to local time. The hour is not compared, because
  // it depends on the time zone of the machine.
  EXPECT_EQ(service_.lastError()->find("UTC"), std::string::npos) << *service_.lastError();
  EXPECT_TRUE(service_.lastError()->starts_with("Muted until Nov 3, "));
  // A refused post must not lock the name.
  EXPECT_FALSE(service_.nameLocked());
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw std::runtime_error("offline");
  };
  // The refusal above must not linger after a later call. A thrown error leaves no text here,
  // while editComment() leaves "Request failed".
  EXPECT_FALSE(run(service_.createComment("p1", "c", 0, std::nullopt)));
  EXPECT_FALSE(service_.lastError());
}

TEST_F(ForumChangesTest, NewCommentSendsItsPlaceAndMakesThePostReadAgain) {
  // Puts p1 into the cache, so the last lines can tell whether the comment removed it.
  answerPost(postJson("p1"));
  run(service_.getPost("p1"));
  api_.answer = [](const cloud::GraphQLRequest& request) {
    if (request.operationName == "GetForumPost")
      return ForumFakeGraphQL::dataText({{"getForumPost", postJson("p1")}});
    // The answer leaves out parentCommentId, so the "c3" expected below has to come from the
    // argument.
    return ForumFakeGraphQL::dataText({{"submitForumComment",
                                        {{"id", "c7"},
                                         {"postId", "p1"},
                                         {"content", "Hi"},
                                         {"authorId", "jane@example.com"},
                                         {"depth", 2},
                                         {"createdAt", "2026-11-04T09:30:00.000Z"}}}});
  };
  std::optional<ForumComment> comment = run(service_.createComment("p1", "Hi", 2, "c3"));
  ASSERT_TRUE(comment);
  EXPECT_EQ(api_.last().variables,
            Json({{"postId", "p1"}, {"content", "Hi"}, {"depth", 2}, {"parentCommentId", "c3"}}));
  EXPECT_EQ(comment->parentCommentId(), "c3");
  EXPECT_EQ(comment->replyCount(), 0);
  EXPECT_EQ(comment->isDeleted(), false);
  EXPECT_TRUE(service_.nameLocked());
  run(service_.getPost("p1"));
  // One read before the comment and one after it: the new comment makes the kept copy of its post
  // stale.
  EXPECT_EQ(api_.count("GetForumPost"), 2);
}

TEST_F(ForumChangesTest, ReportSendsTheTrimmedNoteOnlyWhenThereIsOne) {
  const struct {
    const char* note;
    Json reason;  // null: no reason sent
  } cases[] = {{"   ", nullptr}, {"", nullptr}, {"  spam link \n", "spam link"}};
  for (const auto& c : cases) {
    answerAction(success());
    // The answer has three values: false for a first report, true for a repeated one, and none
    // when the report failed.
    EXPECT_EQ(run(service_.reportContent(ForumTargetType::comment, "c1", "spam", c.note)), false);
    Json expected = {{"targetType", "COMMENT"}, {"targetId", "c1"}, {"category", "spam"}};
    if (!c.reason.is_null())
      expected["reason"] = c.reason;
    EXPECT_EQ(api_.last().variables, expected) << c.note;
    EXPECT_NE(api_.last().document.find("reportForumContent(targetType: $targetType"),
              std::string::npos);
  }
  answerAction({{"success", true}, {"alreadyReported", true}});
  EXPECT_EQ(run(service_.reportContent(ForumTargetType::post, "p1", "other", "x")), true);
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::failure({"Too many reports"});
  };
  EXPECT_EQ(run(service_.reportContent(ForumTargetType::post, "p1", "other", "x")), std::nullopt);
  EXPECT_EQ(service_.lastError(), "Too many reports");
}

TEST_F(ForumChangesTest, ActionWithoutErrorsOrDataOrThatThrowsFailsWithRequestFailed) {
  // A default response holds neither errors nor data and must count as a failure, not as a silent
  // success.
  api_.answer = [](const cloud::GraphQLRequest&) { return cloud::GraphQLResponse{}; };
  EXPECT_FALSE(run(service_.deleteComment("c1")));
  EXPECT_EQ(service_.lastError(), "Request failed");
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw std::runtime_error("offline");
  };
  EXPECT_FALSE(run(service_.editComment("c1", "x")));
  EXPECT_EQ(service_.lastError(), "Request failed");
  answerAction(success());
  // The same call now succeeds and has to clear the error of the failed one.
  EXPECT_TRUE(run(service_.editComment("c1", "x")));
  EXPECT_FALSE(service_.lastError());
}

TEST_F(ForumChangesTest, EditAndDeleteKeepThePostCacheConsistent) {
  answerAction(success());
  run(service_.getPost("p1"));
  EXPECT_TRUE(run(service_.editPost("p1", "T", "C", std::nullopt)));
  // Absent tags are sent as null when editing, whereas createPost() leaves the key out.
  EXPECT_EQ(api_.last().variables, Json({{"targetType", "POST"},
                                         {"targetId", "p1"},
                                         {"title", "T"},
                                         {"content", "C"},
                                         {"tags", nullptr}}));
  run(service_.getPost("p1"));
  // The edit dropped the kept copy, so the read after it is the second request.
  EXPECT_EQ(api_.count("GetForumPost"), 2);
  // Fetched before the deletion on purpose of the count: one request here and one after the list
  // is dropped make two.
  run(service_.fetchCategories());
  EXPECT_TRUE(run(service_.deletePost("p1")));
  run(service_.fetchCategories());
  EXPECT_EQ(api_.count("ListForumCategories"), 2);
  // A failed read would answer with the kept copy if there were one, so getting nothing here
  // proves it is gone. With a working answer the post would simply be fetched again.
  api_.answer = [](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::failure({"offline"}); };
  EXPECT_FALSE(run(service_.getPost("p1"))) << "a deleted post is no longer kept";
}

TEST_F(ForumChangesTest, ViewRaisesTheKeptCountOnly) {
  answerAction(success());
  EXPECT_TRUE(run(service_.getPost("p1")));
  run(service_.incrementViewCount("p1"));
  run(service_.incrementViewCount("p1"));
  EXPECT_EQ(api_.last().variables, Json({{"postId", "p1"}}));
  // The post was read without a view count, so it starts at 0 and two views make 2. The number is
  // raised in memory, with no second read of the post.
  EXPECT_EQ(run(service_.getPost("p1"))->viewCount(), 2);
  EXPECT_EQ(api_.count("GetForumPost"), 1);
  const std::size_t sent = api_.sent.size();
  // A view of a post that is not kept is still sent; there is just no kept count to raise.
  run(service_.incrementViewCount("other"));
  EXPECT_EQ(api_.sent.size(), sent + 1);
}

TEST_F(ForumChangesTest, PinAndLockSendOnlyWhatIsGivenAndKeepTheAnswer) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText({{"updateForumPost", postJson("p1", {{"isLocked", true}})}});
  };
  // The absent pin value is left out of the input, so the request cannot change it by accident.
  std::optional<ForumPost> post = run(service_.updatePost("p1", std::nullopt, true));
  ASSERT_TRUE(post);
  EXPECT_EQ(api_.last().variables, Json({{"input", {{"id", "p1"}, {"isLocked", true}}}}));
  EXPECT_EQ(api_.last().operationName, "UpdateForumPost");
  EXPECT_EQ(run(service_.getPost("p1"))->isLocked(), true);
  // p1 was never read in this test: the answer of the update itself was kept and serves the read.
  EXPECT_EQ(api_.count("GetForumPost"), 0);
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::failure({"Not allowed"});
  };
  EXPECT_FALSE(run(service_.updatePost("p1", true)));
  // Unlike the edit and report calls, a refused update leaves no message.
  EXPECT_FALSE(service_.lastError());
}

class MembershipTest : public ForumServiceTest {
 protected:
  // A null member is the answer for a user who has no member record.
  void answerMember(Json member) {
    api_.answer = [member](const cloud::GraphQLRequest&) {
      return ForumFakeGraphQL::dataText({{"getForumMember", member}});
    };
  }
};

TEST_F(MembershipTest, OnlyTheCurrentVersionWithANameIsAccepted) {
  // Acceptance needs the current version and a displayName that is present: an empty name passes,
  // a missing one does not. Having a record at all makes the user a member, even with an outdated
  // version.
  const struct {
    Json member;
    bool accepted;
    bool isMember;
    bool locked;
  } cases[] = {
      {{{"displayName", "Jane"}, {"policyVersion", "2026-11"}, {"nameLocked", true}},
       true,
       true,
       true},
      {{{"displayName", ""}, {"policyVersion", "2026-11"}}, true, true, false},
      {{{"displayName", "Jane"}, {"policyVersion", "2026-01"}}, false, true, false},
      {{{"policyVersion", "2026-11"}}, false, true, false},
      {nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    answerMember(c.member);
    // A positive answer is remembered, so without this the second case would be answered from the
    // first.
    service_.clearMembership();
    EXPECT_EQ(run(service_.hasAcceptedPolicy()), c.accepted) << c.member.dump();
    EXPECT_EQ(service_.policyAccepted(), c.accepted);
    EXPECT_EQ(service_.isMember(), c.isMember);
    EXPECT_EQ(service_.nameLocked(), c.locked);
    // The member is looked up by the user's sub, not by the user name.
    EXPECT_EQ(api_.last().variables, Json({{"id", "sub-1"}}));
  }
}

TEST_F(MembershipTest, OnlyAPositiveAnswerIsReusedAndOnlyForTheSameUser) {
  answerMember({{"displayName", "Jane"}, {"policyVersion", "2026-01"}});
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), false);
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), false);
  // A negative answer is not remembered, so both calls were sent.
  EXPECT_EQ(api_.count("GetForumMember"), 2);
  answerMember({{"displayName", "Jane"}, {"policyVersion", "2026-11"}});
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), true);
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), true);
  // Only the first of the two positive calls adds a request: 2 + 1 = 3.
  EXPECT_EQ(api_.count("GetForumMember"), 3);
  // The remembered answer belongs to sub-1, so another user must be asked for anew.
  user_ = ForumSignedInUser{"sub-2", "other"};
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), true);
  EXPECT_EQ(api_.count("GetForumMember"), 4);
  api_.answer = [](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::failure({"down"}); };
  // Needed for the failure to be reached at all, since the positive answer for sub-2 would be
  // reused. A failed read then gives no value, which callers can tell from a plain "not accepted".
  service_.clearMembership();
  EXPECT_EQ(run(service_.hasAcceptedPolicy()), std::nullopt);
  EXPECT_FALSE(service_.policyAccepted());
  EXPECT_FALSE(service_.displayName());
}

TEST_F(MembershipTest, AcceptanceSendsTheTrimmedNameAndTheTermsDigest) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText({{"acceptForumPolicy", {{"success", true}}}});
  };
  EXPECT_TRUE(run(service_.acceptPolicy(true, "  Methyl   Maven \t", false)));
  // The digest covers the exact text given to the fixture, including its final line break.
  const std::string digest =
      crypto::hexEncode(crypto::sha256(crypto::asBytes(std::string_view("Terms.\n"))));
  // The name is sent trimmed at both ends but with its inner spaces as typed.
  EXPECT_EQ(api_.last().variables, Json({{"displayName", "Methyl   Maven"},
                                         {"policyVersion", "2026-11"},
                                         {"ageConfirmed", true},
                                         {"termsHash", digest},
                                         {"appVersion", "1.2.3"},
                                         {"platform", "linux"}}));
  EXPECT_NE(api_.last().document.find(
                "mutation ForumAction($displayName: String!, $policyVersion: String!, "
                "$ageConfirmed: Boolean, $termsHash: String, $appVersion: String, "
                "$platform: String) { acceptForumPolicy(displayName: $displayName"),
            std::string::npos)
      << api_.last().document;
  // The kept name, in contrast to the sent one, has its inner run of spaces reduced to one. The
  // answer held only a success flag, so this value comes from the argument.
  EXPECT_EQ(service_.displayName(), "Methyl Maven");
  EXPECT_EQ(service_.policyAccepted(), true);
  EXPECT_TRUE(service_.isMember());

  EXPECT_TRUE(run(service_.acceptPolicy(false, "New Name", true)));
  // A change of name alone leaves out the digest, the app version and the platform, and is marked
  // with nameOnly.
  EXPECT_EQ(api_.last().variables, Json({{"displayName", "New Name"},
                                         {"policyVersion", "2026-11"},
                                         {"ageConfirmed", false},
                                         {"nameOnly", true}}));
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::failure({"That name is taken"});
  };
  EXPECT_FALSE(run(service_.acceptPolicy(false, "Taken", true)));
  EXPECT_EQ(service_.lastError(), "That name is taken");
  // A refused name must not replace the one kept from the last success.
  EXPECT_EQ(service_.displayName(), "New Name");
}

}  // namespace
}  // namespace ov::testing
