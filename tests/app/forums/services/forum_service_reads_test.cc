/*
 * Checks the forum service's reads: pages of posts, single posts, categories, comments, the user's
 * ids and profiles. Tests set a canned answer, make the call, and compare the result as well as
 * the variables that were sent. Caching is made visible by moving clock_ forward and counting
 * requests, and sharing by starting several reads together through whenAll. Failed reads of posts
 * and categories fall back to what was kept earlier, or to an empty answer when there is nothing.
 */
#include <vector>

#include "platform/async/when_all.h"
#include "tests/app/forums/services/forum_service_fixture.h"

namespace ov::testing {
namespace {

using namespace std::chrono_literals;
using json::Json;

// Keeps the order of the posts, so comparing the ids also checks the sorting.
std::vector<std::string> idsOf(const std::vector<ForumPost>& posts) {
  std::vector<std::string> ids;
  for (const ForumPost& post : posts)
    ids.push_back(post.id());
  return ids;
}

Json categoryJson(const std::string& id, int sortOrder) {
  return {{"id", id},
          {"name", "Name " + id},
          {"slug", id},
          {"sortOrder", sortOrder},
          {"createdBy", "admin"},
          {"postCount", 1}};
}

TEST_F(ForumServiceTest, SortKeyChoosesTheIndexAndOtherKeysReadNewestFirst) {
  const struct {
    const char* sortKey;
    // The opening parenthesis belongs to the search text: it makes sure the whole field name
    // matched and not just the start of a longer one.
    const char* field;
  } cases[] = {
      {"top", "forumPostsByCategoryAndScore("},     {"hot", "forumPostsByCategoryAndLastComment("},
      {"new", "forumPostsByCategoryAndCreatedAt("}, {"", "forumPostsByCategoryAndCreatedAt("},
      {"TOP", "forumPostsByCategoryAndCreatedAt("},
  };
  // The key is compared exactly, so "TOP" and the empty string read by creation time just like
  // "new".
  for (const auto& c : cases) {
    run(service_.fetchPosts("c1", 20, std::nullopt, c.sortKey));
    const auto& request = api_.last();
    EXPECT_NE(request.document.find(c.field), std::string::npos) << c.sortKey;
    EXPECT_NE(request.document.find("sortDirection: DESC"), std::string::npos);
    // The query excludes posts marked hidden instead of asking for isHidden false, so it does not
    // demand that the field be present.
    EXPECT_NE(request.document.find("filter: {not: {isHidden: {eq: true}}}"), std::string::npos);
    EXPECT_EQ(request.operationName, "FetchPosts");
    // Without a token the key is left out, not sent as null.
    EXPECT_EQ(request.variables, Json({{"categoryId", "c1"}, {"limit", 20}})) << c.sortKey;
  }
  run(service_.fetchPosts("c1", 5, "token-2", "new"));
  EXPECT_EQ(api_.last().variables,
            Json({{"categoryId", "c1"}, {"limit", 5}, {"nextToken", "token-2"}}));
}

TEST_F(ForumServiceTest, PinnedPostsComeFirstAndTheRestKeepTheBackEndOrder) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText({{"forumPostsByCategoryAndCreatedAt",
                                        {{"items",
                                          {postJson("p1"), postJson("p2", {{"isPinned", true}}),
                                           postJson("p3", {{"isPinned", false}}),
                                           postJson("p4", {{"isPinned", true}}), postJson("p5")}},
                                         {"nextToken", "next"}}}});
  };
  PostsResult page = run(service_.fetchPosts("c1", 20, std::nullopt, "new"));
  // Pinned posts move to the front without being reordered among themselves, so p2 stays ahead of
  // p4. A missing isPinned and a false one count the same, which leaves p1, p3, p5 as they came.
  EXPECT_EQ(idsOf(page.items), (std::vector<std::string>{"p2", "p4", "p1", "p3", "p5"}));
  EXPECT_EQ(page.nextToken, "next");
  // The page's posts are kept: a single read of one needs no request.
  const std::size_t sent = api_.sent.size();
  EXPECT_EQ(run(service_.getPost("p3"))->title(), "Title p3");
  EXPECT_EQ(api_.sent.size(), sent);
}

TEST_F(ForumServiceTest, FailedPageIsEmptyWithoutToken) {
  api_.answer = [](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::failure({"boom"}); };
  // The token passed in must not come back from a failed page; no token is answered at all.
  PostsResult failed = run(service_.fetchPosts("c1", 20, "t", "new"));
  EXPECT_TRUE(failed.items.empty());
  EXPECT_FALSE(failed.nextToken);
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    // An exception from the sender is caught and gives the same empty page as a refusal.
    throw std::runtime_error("offline");
  };
  EXPECT_TRUE(run(service_.fetchPosts("c1", 20, "t", "new")).items.empty());
}

class TaggedPages : public ForumServiceTest {
 protected:
  // The answer is fixed to the field for creation time, so tests in this class have to read with
  // the "new" key.
  void answerBatch(Json items) {
    api_.answer = [items](const cloud::GraphQLRequest&) {
      return ForumFakeGraphQL::dataText(
          {{"forumPostsByCategoryAndCreatedAt", {{"items", items}, {"nextToken", "after-batch"}}}});
    };
  }
};

TEST_F(TaggedPages, NoTagsAndAnEmptySetBothReadPagesOfTwenty) {
  answerBatch({postJson("p1"), postJson("p2", {{"tags", {"Diet"}}})});
  // An empty set means no filter, not a filter that nothing passes: p1 has no tags and is still
  // answered.
  for (const std::optional<std::set<std::string>>& tags :
       {std::optional<std::set<std::string>>(), std::optional(std::set<std::string>{})}) {
    PostsResult page = run(service_.fetchPostsWithTags("c1", tags, "new", "t1"));
    EXPECT_EQ(api_.last().variables["limit"], 20);
    EXPECT_EQ(api_.last().variables["nextToken"], "t1");
    EXPECT_EQ(idsOf(page.items), (std::vector<std::string>{"p1", "p2"}));
  }
}

TEST_F(TaggedPages, TagsMatchWhateverTheirCase) {
  answerBatch({postJson("p1", {{"tags", {"Genetics", "Diet"}}}), postJson("p2"),
               postJson("p3", {{"tags", {"sleep"}}}), postJson("p4", {{"tags", {"GENETICS"}}})});
  // Case is ignored on both sides: the lower-case selection finds "GENETICS", and the upper-case
  // one finds "Genetics".
  for (const char* selected : {"genetics", "GENETICS", "Genetics"}) {
    PostsResult page =
        run(service_.fetchPostsWithTags("c1", std::set<std::string>{selected}, "new"));
    // With tags a larger batch of 60 is read and filtered afterwards, as many of the posts may not
    // match.
    EXPECT_EQ(api_.last().variables["limit"], 60);
    EXPECT_EQ(idsOf(page.items), (std::vector<std::string>{"p1", "p4"})) << selected;
    // The token is that of the whole batch, however few posts passed the filter.
    EXPECT_EQ(page.nextToken, "after-batch");
  }
  // One matching tag is enough; "x" matches nothing and does no harm.
  PostsResult either =
      run(service_.fetchPostsWithTags("c1", std::set<std::string>{"Sleep", "x"}, "new"));
  EXPECT_EQ(idsOf(either.items), (std::vector<std::string>{"p3"}));
}

TEST_F(TaggedPages, EveryMatchOfTheBatchIsAnsweredSoNoneIsLost) {
  Json items = Json::array();
  std::vector<std::string> matching;
  for (int i = 0; i < 60; ++i) {
    const std::string id = "p" + std::to_string(i);
    // Five of every twelve in a row match, which gives more than the 20 posts of a plain page.
    const bool matches = i % 12 < 5;  // 25 of the 60
    items.push_back(postJson(id, {{"tags", {matches ? "genetics" : "diet"}}}));
    if (matches)
      matching.push_back(id);
  }
  answerBatch(items);
  // The next token points behind the batch of 60, so cutting the 25 matches down to 20 would leave
  // five that no later page could show.
  PostsResult page =
      run(service_.fetchPostsWithTags("c1", std::set<std::string>{"genetics"}, "new"));
  EXPECT_EQ(idsOf(page.items), matching);
}

TEST_F(ForumServiceTest, SinglePostIsKeptForLessThan300Seconds) {
  answerPost(postJson("p1"));
  ASSERT_TRUE(run(service_.getPost("p1")));
  // One second short of the limit the copy still answers.
  clock_.advance(299s);
  ASSERT_TRUE(run(service_.getPost("p1")));
  EXPECT_EQ(api_.count("GetForumPost"), 1);
  // The age is now exactly 300 seconds, which already counts as expired.
  clock_.advance(1s);
  ASSERT_TRUE(run(service_.getPost("p1")));
  EXPECT_EQ(api_.count("GetForumPost"), 2);
  EXPECT_EQ(api_.last().variables, Json({{"id", "p1"}}));
  // The second argument forces a request although the copy was read just now.
  ASSERT_TRUE(run(service_.getPost("p1", true)));
  EXPECT_EQ(api_.count("GetForumPost"), 3);
}

TEST_F(ForumServiceTest, DeletedPostIsNoneButTheKeptCopyStillAnswersFailedReads) {
  answerPost(postJson("p1", {{"title", "Kept"}}));
  ASSERT_TRUE(run(service_.getPost("p1")));
  // Past the limit, so the next read goes to the back end instead of the cache.
  clock_.advance(301s);
  answerPost(nullptr);
  // A null record means the post does not exist, so the old copy must not be answered.
  EXPECT_FALSE(run(service_.getPost("p1")));
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::failure({"unavailable"});
  };
  // The copy outlives both its expiry and the null answer: when the read fails, an old post is
  // better than none.
  std::optional<ForumPost> kept = run(service_.getPost("p1"));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->title(), "Kept");
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw std::runtime_error("offline");
  };
  EXPECT_EQ(run(service_.getPost("p1"))->title(), "Kept");
  // With nothing kept for this id there is no fallback.
  EXPECT_FALSE(run(service_.getPost("never-read")));
}

TEST_F(ForumServiceTest, ConcurrentReadsOfOnePostShareOneRequest) {
  answerPost(postJson("p1"));
  // Sized in advance because the readers hold references to the elements; growing the vector later
  // would leave them dangling.
  std::vector<std::optional<ForumPost>> answers(3);
  // The lambda captures nothing and gets what it needs as parameters. Those are stored in the
  // coroutine, while captures would live in the lambda object. The id is taken by value, so it
  // lasts for as long as the read.
  auto reader = [](ForumService& service, std::string id,
                   std::optional<ForumPost>& into) -> async::Task<void> {
    auto reading = service.getPost(id);
    into = co_await reading;
  };
  std::vector<async::Task<void>> readers;
  readers.push_back(reader(service_, "p1", answers[0]));
  readers.push_back(reader(service_, "p1", answers[1]));
  readers.push_back(reader(service_, "p2", answers[2]));
  run(async::whenAll(std::move(readers)));
  // Two readers want p1 and one wants p2: the first two share a request, so there are two and not
  // three.
  EXPECT_EQ(api_.count("GetForumPost"), 2);
  EXPECT_TRUE(answers[0] && answers[1]);
  EXPECT_EQ(answers[1]->id(), "p1");
}

TEST_F(ForumServiceTest, CategoriesAreSortedKeptAndAFailedReadAnswersTheOldList) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText(
        {{"listForumCategories",
          {{"items", {categoryJson("b", 2), categoryJson("a", 1), categoryJson("c", 3)}}}}});
  };
  // The answer comes in the order b, a, c and is sorted by sortOrder 1, 2, 3 into a, b, c.
  std::vector<ForumCategory> categories = run(service_.fetchCategories());
  ASSERT_EQ(categories.size(), 3u);
  EXPECT_EQ(categories[0].id(), "a");
  EXPECT_EQ(categories[2].id(), "c");
  EXPECT_EQ(api_.last().operationName, "ListForumCategories");
  EXPECT_NE(api_.last().document.find("listForumCategories(limit: 50)"), std::string::npos);
  clock_.advance(299s);
  run(service_.fetchCategories());
  EXPECT_EQ(api_.count("ListForumCategories"), 1);
  clock_.advance(10min);
  api_.answer = [](const cloud::GraphQLRequest&) { return ForumFakeGraphQL::failure({"down"}); };
  // The list has expired, so a request is made and fails, and the old three categories are
  // answered in its place. The count of two below proves that the read was really tried.
  EXPECT_EQ(run(service_.fetchCategories()).size(), 3u);
  EXPECT_EQ(api_.count("ListForumCategories"), 2);
  // A category without sortOrder fails the read as a whole.
  api_.answer = [](const cloud::GraphQLRequest&) {
    Json unsorted = {{"id", "x"}, {"name", "X"}, {"slug", "x"}};
    return ForumFakeGraphQL::dataText(
        {{"listForumCategories", {{"items", Json::array({unsorted})}}}});
  };
  // The forced read fails on the malformed category, and the caller gets the old list, not an
  // exception or a shortened list.
  EXPECT_EQ(run(service_.fetchCategories(true)).size(), 3u);
}

TEST_F(ForumServiceTest, FirstCategoryReadThatFailsAnswersNoneAndConcurrentReadsShareOne) {
  api_.answer = [](const cloud::GraphQLRequest&) -> cloud::GraphQLResponse {
    throw std::runtime_error("offline");
  };
  // No list was kept before, so the failure can only give an empty one. That empty list must not
  // be kept either, or the readers below would never send a request.
  EXPECT_TRUE(run(service_.fetchCategories()).empty());
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText(
        {{"listForumCategories", {{"items", {categoryJson("a", 1)}}}}});
  };
  std::size_t sizes[2] = {};
  auto reader = [](ForumService& service, std::size_t& into) -> async::Task<void> {
    auto reading = service.fetchCategories();
    into = (co_await reading).size();
  };
  std::vector<async::Task<void>> readers;
  readers.push_back(reader(service_, sizes[0]));
  readers.push_back(reader(service_, sizes[1]));
  run(async::whenAll(std::move(readers)));
  // The failed read is the first request, and the two concurrent readers together make the second.
  EXPECT_EQ(api_.count("ListForumCategories"), 2);
  EXPECT_EQ(sizes[0], 1u);
  EXPECT_EQ(sizes[1], 1u);
}

TEST_F(ForumServiceTest, RemembersAuthorNamesAndMarksTheRecordsDoNotCarry) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    Json items = Json::array(
        {commentJson("c1", {{"authorName", "Jane"}, {"isHidden", true}, {"editedAt", "x"}}),
         commentJson("c2")});
    return ForumFakeGraphQL::dataText({{"forumCommentsByPostAndScore", {{"items", items}}}});
  };
  CommentsResult comments = run(service_.fetchComments("p1", "best"));
  ASSERT_EQ(comments.items.size(), 2u);
  // The name from the record wins. Without one the part of the author id before the at sign is
  // used, or the whole id when it has no such sign.
  EXPECT_EQ(service_.authorNameOf("c1", "commenter@example.com"), "Jane");
  EXPECT_EQ(service_.authorNameOf("c2", "commenter@example.com"), "commenter");
  EXPECT_EQ(service_.authorNameOf("c2", "no-at-sign"), "no-at-sign");
  EXPECT_TRUE(service_.isHidden("c1"));
  // The editedAt value "x" is no date and still marks the comment as edited: being present and not
  // null is what counts.
  EXPECT_TRUE(service_.isEdited("c1"));
  EXPECT_FALSE(service_.isHidden("c2"));
  EXPECT_EQ(api_.last().variables, Json({{"postId", "p1"}, {"limit", 100}}));

  // Absent keys and an empty name leave the marks; false and null clear them.
  const struct {
    Json extra;
    bool hidden;
    bool edited;
    const char* name;
  } cases[] = {
      {{{"authorName", ""}}, true, true, "Jane"},
      {{{"isHidden", false}}, false, true, "Jane"},
      {{{"editedAt", nullptr}, {"authorName", "J2"}}, false, false, "J2"},
      {{{"isHidden", true}, {"editedAt", "2026-11-02T00:00:00Z"}}, true, true, "J2"},
  };
  // The rows build on each other, since they run on one service that remembers c1. The first
  // changes nothing, the second clears only the hidden mark, the third clears the edited mark and
  // renames to J2, and the fourth sets both marks while J2 stays. Reordering them would change the
  // expected values.
  for (const auto& c : cases) {
    api_.answer = [extra = c.extra](const cloud::GraphQLRequest&) {
      return ForumFakeGraphQL::dataText(
          {{"forumCommentsByPostAndCreatedAt", {{"items", {commentJson("c1", extra)}}}}});
    };
    // The "new" order reads another field than "best" above, and the marks carry over between the
    // two.
    run(service_.fetchComments("p1", "new"));
    EXPECT_EQ(service_.isHidden("c1"), c.hidden) << c.extra.dump();
    EXPECT_EQ(service_.isEdited("c1"), c.edited) << c.extra.dump();
    EXPECT_EQ(service_.authorNameOf("c1", "x@y"), c.name) << c.extra.dump();
  }
}

TEST_F(ForumServiceTest, ForumUserIdIsTheLowerCasedLocalPartKeptPerUser) {
  EXPECT_EQ(run(service_.getCurrentUserId()), "jane.doe");
  EXPECT_EQ(run(service_.getCurrentUserId()), "jane.doe");
  // Two calls but one read of the attributes: the id is remembered.
  EXPECT_EQ(attributeReads_, 1);
  // Content may carry any of the three as its author: the sub, the user name or the forum id.
  EXPECT_EQ(run(service_.myAuthorIds()),
            (std::set<std::string>{"sub-1", "user-name-1", "jane.doe"}));
  // The remembered id belongs to the previous user, so a change of user has to trigger a second
  // read.
  user_ = ForumSignedInUser{"sub-2", "user-name-2"};
  attributes_ = {{"email", "Other@Example.com"}};
  EXPECT_EQ(run(service_.getCurrentUserId()), "other");
  EXPECT_EQ(attributeReads_, 2);
}

TEST_F(ForumServiceTest, UserWithoutEmailHasNoForumIdAndNobodySignedInHasNoIds) {
  attributes_ = {{"sub", "sub-1"}};
  // There is no fallback to the sub or the user name when the email is missing.
  EXPECT_FALSE(run(service_.getCurrentUserId()));
  // The missing forum id is simply left out of the set; the other two remain.
  EXPECT_EQ(run(service_.myAuthorIds()), (std::set<std::string>{"sub-1", "user-name-1"}));
  user_.reset();
  EXPECT_TRUE(run(service_.myAuthorIds()).empty());
  EXPECT_FALSE(run(service_.getCurrentUserId()));
}

TEST_F(ForumServiceTest, ProfileAnswersTheRecordOrNoneWithTheReason) {
  api_.answer = [](const cloud::GraphQLRequest&) {
    return ForumFakeGraphQL::dataText({{"getForumProfile", {{"displayName", "Jane"}}}});
  };
  std::optional<ForumProfile> profile = run(service_.fetchProfile(ForumTargetType::comment, "c9"));
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->displayName, "Jane");
  EXPECT_EQ(api_.last().variables, Json({{"targetType", "COMMENT"}, {"targetId", "c9"}}));
  EXPECT_FALSE(service_.lastError());

  // A refusal passes on its first message word for word, so the UTC time is not rewritten as it is
  // for a refused post. A null record and a displayName that is not text have no message and get
  // the general one.
  const struct {
    cloud::GraphQLResponse response;
    const char* error;
  } cases[] = {
      {ForumFakeGraphQL::failure({"Blocked until 2026-11-03 14:05 UTC", "second"}),
       "Blocked until 2026-11-03 14:05 UTC"},
      {ForumFakeGraphQL::dataText({{"getForumProfile", nullptr}}), "Could not load this profile"},
      {ForumFakeGraphQL::dataText({{"getForumProfile", {{"displayName", 5}}}}),
       "Could not load this profile"},
  };
  for (const auto& c : cases) {
    api_.answer = [response = c.response](const cloud::GraphQLRequest&) { return response; };
    EXPECT_FALSE(run(service_.fetchProfile(ForumTargetType::post, "p1")));
    EXPECT_EQ(service_.lastError(), c.error);
    // The target type is sent in upper case.
    EXPECT_EQ(api_.last().variables["targetType"], "POST");
  }
}

}  // namespace
}  // namespace ov::testing
