/*
 * Checks how a flat answer of forum comments becomes a tree and then the lines of a thread. Most
 * tests build a CommentTree from records of id, parent and stored depth, then compare ids in
 * order. Two depths are at work: the treeDepth of a line follows from its place under its parents,
 * while the depth stored in a record decides whether a reply is offered and which depth that reply
 * gets. The last tests cover the small helpers for indentation, votes and labels.
 */
#include "app/forums/post/comment_tree.h"

#include <gtest/gtest.h>

#include "tests/app/forums/widgets/forum_test_records.h"

namespace ov {
namespace {

using testing::comment;

std::vector<std::string> idsOf(const std::vector<ForumComment>& comments) {
  std::vector<std::string> ids;
  for (const ForumComment& c : comments)
    ids.push_back(c.id());
  return ids;
}

// Writes each line as id@treeDepth, such as "rr@2", so that one comparison checks visibility,
// order and nesting together.
std::vector<std::string> lineIds(const std::vector<CommentLine>& lines) {
  std::vector<std::string> ids;
  for (const CommentLine& line : lines)
    ids.push_back(line.comment->id() + "@" + std::to_string(line.treeDepth));
  return ids;
}

const auto kNothingHidden = [](const std::string&) { return false; };

TEST(CommentTreeTest, RepliesGoUnderTheirParentInTheAnswersOrder) {
  // The answer names r2 before r1 and puts b between them, so an order by id or a plain copy of
  // the answer would show. allIds gives the top level first and then the deeper levels, whereas
  // threadLines puts rr directly under r2, before r1.
  CommentTree tree({comment("a"), comment("r2", "a", 1), comment("b"), comment("r1", "a", 1),
                    comment("rr", "r2", 2)},
                   false);
  EXPECT_EQ(idsOf(tree.topLevel()), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(idsOf(tree.repliesOf("a")), (std::vector<std::string>{"r2", "r1"}));
  EXPECT_EQ(tree.totalReplyCount("a"), 3u);
  EXPECT_EQ(tree.commentCount(), 5u);
  EXPECT_EQ(tree.allIds(), (std::vector<std::string>{"a", "b", "r2", "r1", "rr"}));
  EXPECT_EQ(lineIds(threadLines(tree, {}, kNothingHidden)),
            (std::vector<std::string>{"a@0", "r2@1", "rr@2", "r1@1", "b@0"}));
}

TEST(CommentTreeTest, MostDiscussedCountsNestedReplies) {
  // "one" has one reply with five replies below it (6 in all); "four" has four direct replies.
  std::vector<ForumComment> answer{comment("four"), comment("one"), comment("mid", "one", 1)};
  for (int i = 0; i < 4; ++i)
    answer.push_back(comment("f" + std::to_string(i), "four", 1));
  for (int i = 0; i < 5; ++i)
    answer.push_back(comment("m" + std::to_string(i), "mid", 2));
  answer.push_back(comment("quiet"));
  // With true the top level is ordered by total replies: 6 for "one", 4 for "four", 0 for "quiet".
  // Counting direct replies alone would put "four" first, with 4 against 1.
  CommentTree tree(answer, true);
  EXPECT_EQ(idsOf(tree.topLevel()), (std::vector<std::string>{"one", "four", "quiet"}));
  // Replies keep the answer's order.
  EXPECT_EQ(idsOf(tree.repliesOf("four")), (std::vector<std::string>{"f0", "f1", "f2", "f3"}));
  CommentTree unsorted(answer, false);
  EXPECT_EQ(idsOf(unsorted.topLevel()), (std::vector<std::string>{"four", "one", "quiet"}));
}

TEST(CommentTreeTest, AReplyWithoutItsParentIsCountedButNotShown) {
  // No comment has the id "gone", so no walk from the top level reaches the orphan, while
  // commentCount still includes it.
  CommentTree tree({comment("a"), comment("orphan", "gone", 1)}, false);
  EXPECT_EQ(tree.commentCount(), 2u);
  EXPECT_EQ(lineIds(threadLines(tree, {}, kNothingHidden)), (std::vector<std::string>{"a@0"}));
}

TEST(CommentTreeTest, FoldingHidesRepliesAndKeepsTheHeader) {
  CommentTree tree({comment("a"), comment("r", "a", 1), comment("rr", "r", 2), comment("b")},
                   false);
  // A folded id that matches no comment has no effect. Folding "a" hides both r and rr, but
  // directReplies counts only r.
  std::vector<CommentLine> lines = threadLines(tree, {"a", "no-longer-there"}, kNothingHidden);
  ASSERT_EQ(lineIds(lines), (std::vector<std::string>{"a@0", "b@0"}));
  EXPECT_TRUE(lines[0].folded);
  EXPECT_EQ(lines[0].directReplies, 1u);
  EXPECT_FALSE(lines[1].folded);
}

TEST(CommentTreeTest, DeletedAndRemovedCommentsShowPlaceholdersWithTheirReplies) {
  CommentTree tree({comment("d", std::nullopt, 0, {{"isDeleted", true}}), comment("r", "d", 1),
                    comment("h"), comment("both", std::nullopt, 0, {{"isDeleted", true}})},
                   false);
  auto hidden = [](const std::string& id) { return id == "h" || id == "both"; };
  // "d" is in the folded set, yet its reply r still gets a line, because folding does not apply to
  // a placeholder.
  std::vector<CommentLine> lines = threadLines(tree, {"d"}, hidden);
  ASSERT_EQ(lineIds(lines), (std::vector<std::string>{"d@0", "r@1", "h@0", "both@0"}));
  EXPECT_EQ(lines[0].kind, CommentLineKind::deleted);
  EXPECT_FALSE(lines[0].folded);  // a placeholder has no fold switch
  EXPECT_EQ(lines[1].kind, CommentLineKind::comment);
  EXPECT_EQ(lines[2].kind, CommentLineKind::removed);
  EXPECT_EQ(lines[3].kind, CommentLineKind::deleted);  // deleted wins over hidden
}

TEST(CommentTreeTest, ALoopInTheAnswerEndsInsteadOfRecursingForever) {
  // x and y name each other as parent, so neither hangs from the top level. The id "a" comes
  // twice, once at the top and once under z, which closes a second loop. The count for x stops at
  // 2, and the thread ends at z instead of showing "a" again.
  CommentTree tree({comment("a"), comment("x", "y", 1), comment("y", "x", 1), comment("z", "a", 1),
                    comment("a", "z", 2)},
                   true);
  EXPECT_EQ(tree.totalReplyCount("x"), 2u);
  EXPECT_EQ(lineIds(threadLines(tree, {}, kNothingHidden)),
            (std::vector<std::string>{"a@0", "z@1"}));
}

TEST(CommentTreeTest, IndentStopsAtDepthFourWithItsColour) {
  struct Case {
    int depth;
    int margin;
    std::optional<int> colour;
  };
  // Each level adds 16 up to the fourth: depth 3 gives 48, depth 4 gives 64, and depth 6 stays at
  // 64 with colour 4. Depth 0 and a negative depth get neither margin nor colour.
  const std::vector<Case> cases = {{0, 0, std::nullopt}, {1, 16, 1}, {3, 48, 3},
                                   {4, 64, 4},           {6, 64, 4}, {-1, 0, std::nullopt}};
  for (const Case& c : cases) {
    EXPECT_EQ(indentMargin(c.depth), c.margin) << c.depth;
    EXPECT_EQ(threadColourIndex(c.depth), c.colour) << c.depth;
  }
}

// Depth 2 is the last that offers a reply, which then gets depth 3. No tree is involved, so the
// parent "p" need not exist.
TEST(CommentTreeTest, ReplyIsOfferedByStoredDepthOnly) {
  EXPECT_TRUE(offersReply(comment("a", "p", 2)));
  EXPECT_FALSE(offersReply(comment("a", "p", 3)));
  // A record without a depth counts as top level: it offers a reply, and that reply gets depth 1.
  ForumComment noDepth = ForumComment::fromJson({{"id", "n"},
                                                 {"postId", "p1"},
                                                 {"content", "x"},
                                                 {"authorId", "u"},
                                                 {"createdAt", "2026-11-01T10:00:00.000Z"}});
  EXPECT_TRUE(offersReply(noDepth));
  EXPECT_EQ(replyDepthFor(noDepth), 1);
  EXPECT_EQ(replyDepthFor(comment("a", "p", 2)), 3);
}

TEST(CommentTreeTest, VotesReplaceTheFirstCommentWithTheId) {
  CommentTree tree({comment("a"), comment("r", "a", 1)}, false);
  // The 5 comes back as upvotes and the 4 as score, while the content must survive the change. An
  // unknown id answers false.
  EXPECT_TRUE(tree.updateVotes("r", 5, 1, 4));
  EXPECT_EQ(tree.repliesOf("a")[0].score(), 4);
  EXPECT_EQ(tree.repliesOf("a")[0].upvotes(), 5);
  EXPECT_EQ(tree.repliesOf("a")[0].content(), "Text of r");
  EXPECT_FALSE(tree.updateVotes("missing", 1, 1, 0));
}

TEST(CommentTreeTest, Texts) {
  EXPECT_EQ(directRepliesText(1), "(1 reply)");
  EXPECT_EQ(directRepliesText(2), "(2 replies)");
  // Zero gives an empty text, not "(0 replies)".
  EXPECT_EQ(directRepliesText(0), "");
  EXPECT_EQ(sortLabel("best"), "Best");
  EXPECT_EQ(sortLabel("discussed"), "Most Discussed");
  EXPECT_EQ(sortLabel("new"), "New");
}

}  // namespace
}  // namespace ov
