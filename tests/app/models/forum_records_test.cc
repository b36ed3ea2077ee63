#include <gtest/gtest.h>

#include "app/models/forum_category.h"
#include "app/models/forum_comment.h"
#include "app/models/forum_post.h"
#include "app/models/forum_vote.h"
#include "cloud/model/model_errors.h"
#include "tests/app/models/round_trip.h"

namespace ov {
namespace {

using json::Json;
using testing::expectRoundTrip;

TEST(ForumRecordsTest, JsonRoundTrips) {
  expectRoundTrip<ForumCategory>(R"({"id":"c1","name":"Nutrition","description":null,
      "slug":"nutrition","iconName":"restaurant","sortOrder":2,"postCount":14,
      "lastPostAt":"2024-03-03T03:03:03.000000000Z","createdBy":"admin@example.com",
      "createdAt":null,"updatedAt":null})");
  expectRoundTrip<ForumPost>(R"({"id":"p1","categoryId":"c1","title":"Folate","content":"**Q**",
      "authorId":"a@example.com","upvotes":3,"downvotes":1,"score":2,"commentCount":4,
      "viewCount":40,"isPinned":false,"isLocked":null,"tags":["mthfr","folate"],
      "lastCommentAt":null,"createdAt":"2024-03-01T00:00:00.000000000Z","updatedAt":null})");
  expectRoundTrip<ForumComment>(R"({"id":"k1","postId":"p1","parentCommentId":null,
      "content":"Agreed","authorId":"b@example.com","upvotes":0,"downvotes":0,"score":0,
      "replyCount":0,"depth":1,"isDeleted":false,"createdAt":"2024-03-02T00:00:00.000000000Z",
      "updatedAt":"2024-03-02T00:00:01.000000000Z"})");
  expectRoundTrip<ForumVote>(R"({"id":"a@example.com#COMMENT#k1","userId":"a@example.com",
      "targetType":"COMMENT","targetId":"k1","voteType":"UPVOTE",
      "createdAt":"2024-03-02T00:00:00.000000000Z","updatedAt":null})");
}

TEST(ForumRecordsTest, VoteNamesAreUpperCaseOnly) {
  ForumVote vote =
      ForumVote::fromJson({{"id", "u#POST#p1"}, {"targetType", "post"}, {"voteType", "NONE"}});
  EXPECT_FALSE(vote.targetType().has_value());
  EXPECT_FALSE(vote.voteType().has_value());
  ForumVote comment = ForumVote::fromJson({{"id", "u#COMMENT#k1"},
                                           {"userId", "u"},
                                           {"targetType", "COMMENT"},
                                           {"targetId", "k1"},
                                           {"voteType", "DOWNVOTE"}});
  // One vote per user and target: user id, target type name and target id.
  EXPECT_EQ(comment.id(),
            comment.userId() + "#" + enumName(*comment.targetType()) + "#" + comment.targetId());
  EXPECT_EQ(comment.id(), "u#COMMENT#k1");
  EXPECT_EQ(enumText(*comment.voteType()), "ForumVoteVoteType.DOWNVOTE");
}

TEST(ForumRecordsTest, MissingTagsStayUnsetAndWriteNull) {
  ForumPost post = ForumPost::fromJson({{"id", "p1"}});
  EXPECT_FALSE(post.tags().has_value());
  EXPECT_TRUE(post.toJson()["tags"].is_null());
  EXPECT_EQ(ForumPost::fromJson({{"id", "p1"}, {"tags", Json::array()}}).tags(),
            std::vector<std::string>{});
}

TEST(ForumRecordsTest, MissingSortOrderReadsButItsGetterFails) {
  ForumCategory category = ForumCategory::fromJson({{"id", "c1"}, {"name", "General"}});
  EXPECT_EQ(category.name(), "General");
  EXPECT_THROW((void)category.sortOrder(), ModelCodeGenError);
}

TEST(ForumRecordsTest, CommentEqualityComparesCreatedAtNotUpdatedAt) {
  Json base = {{"id", "k1"}, {"createdAt", "2024-03-02T00:00:00Z"}};
  Json updated = base;
  updated["updatedAt"] = "2024-03-05T00:00:00Z";
  Json created = base;
  created["createdAt"] = "2024-03-03T00:00:00Z";
  EXPECT_EQ(ForumComment::fromJson(base), ForumComment::fromJson(updated));
  EXPECT_NE(ForumComment::fromJson(base), ForumComment::fromJson(created));
}

TEST(ForumRecordsTest, VoteCountsAreCopiedIn) {
  ForumPost post = ForumPost::fromJson({{"id", "p1"},
                                        {"categoryId", "c1"},
                                        {"title", "T"},
                                        {"content", "C"},
                                        {"authorId", "a"},
                                        {"createdAt", "2024-03-01T00:00Z"},
                                        {"upvotes", 1},
                                        {"commentCount", 2}});
  ForumPost voted = post.copyWith({.upvotes = 2, .downvotes = 0, .score = 2});
  EXPECT_EQ(voted.upvotes(), 2);
  EXPECT_EQ(voted.score(), 2);
  EXPECT_EQ(voted.commentCount(), 2);
  EXPECT_EQ(voted.title(), "T");
}

}  // namespace
}  // namespace ov
