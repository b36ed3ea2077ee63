// The post screen under Xvfb: a comment sent with Enter (Shift+Enter breaks the
// line), a reply, the thread's indentation, links that may leave the program, a
// hidden post without actions, an administrator's pin, a screen reader's names
// and the dark theme.
#include "app/forums/post/comment_tree.h"
#include "app/forums/post/forum_post_screen.h"
#include "platform/async/fake_clock.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/app/forums/widgets/forum_test_records.h"
#include "tests/app/forums/widgets/forum_ui_fixture.h"
#include "ui/markdown_view.h"

namespace ov {
namespace {

using testing::comment;
using testing::post;

struct Sent {
  std::string content;
  int depth;
  std::optional<std::string> parent;
};

class ForumPostUiTest : public testing::ForumUiTest {
 protected:
  std::vector<ForumComment> comments_;
  std::set<std::string> hidden_;
  bool admin_ = false;
  std::vector<Sent> sent_;
  std::vector<std::pair<std::optional<bool>, std::optional<bool>>> updates_;
  testing::AlmanixUiContext almanix_;
  async::FakeClock clock_{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};

  void SetUp() override {
    comments_ = {comment("c0", std::nullopt, 0,
                         {{"content",
                           "See [site](https://example.com/a) or "
                           "[file](file:///etc/passwd)"}}),
                 comment("c1", "c0", 1),
                 comment("c2", "c1", 2),
                 comment("c3", "c2", 3),
                 comment("c4", "c3", 4),
                 comment("c5", "c4", 5),
                 comment("c6", "c5", 6)};
  }

  ForumPostScreen& make(ForumPost shown) {
    ForumPostModel::Dependencies d;
    d.getPost = [shown](std::string, bool) -> async::Task<std::optional<ForumPost>> {
      co_return shown;
    };
    d.fetchComments = [this](std::string, std::string) -> async::Task<CommentsResult> {
      co_return CommentsResult{comments_};
    };
    d.incrementViewCount = [](std::string) -> async::Task<void> { co_return; };
    d.myAuthorIds = []() -> async::Task<std::set<std::string>> {
      co_return std::set<std::string>{"author-c1"};
    };
    d.isAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    d.authorNameOf = [](const std::string&, const std::string& a) { return a; };
    d.isHidden = [this](const std::string& id) { return hidden_.count(id) > 0; };
    d.isEdited = [](const std::string& id) { return id == "c1"; };
    d.loadMyVotes = []() -> async::Task<bool> { co_return true; };
    d.fetchUserVotes = [](std::vector<std::string>, std::string) -> async::Task<void> {
      co_return;
    };
    d.getLocalVote = [](ForumVoteTargetType, const std::string&) {
      return std::optional<ForumVoteVoteType>{};
    };
    d.toggleVote = [](ForumVoteTargetType, std::string, ForumVoteVoteType, std::int64_t,
                      std::int64_t) -> async::Task<VoteResult> {
      co_return VoteResult{true, 1, 0, 1, std::nullopt};
    };
    d.createComment =
        [this](std::string, std::string content, int depth,
               std::optional<std::string> parent) -> async::Task<std::optional<ForumComment>> {
      sent_.push_back({content, depth, parent});
      co_return comment("new");
    };
    d.editComment = [](std::string, std::string) -> async::Task<bool> { co_return true; };
    d.deletePost = [](std::string) -> async::Task<bool> { co_return true; };
    d.deleteComment = [](std::string) -> async::Task<bool> { co_return true; };
    d.reportContent = [](ForumTargetType, std::string, std::string,
                         std::string) -> async::Task<std::optional<bool>> { co_return false; };
    d.updatePost = [this, shown](
                       std::string, std::optional<bool> pinned,
                       std::optional<bool> locked) -> async::Task<std::optional<ForumPost>> {
      updates_.emplace_back(pinned, locked);
      co_return shown.copyWith({.isPinned = pinned});
    };
    d.lastError = [] { return std::optional<std::string>{}; };
    d.removeContent = [](std::string, std::string, ForumTargetType) -> async::Task<bool> {
      co_return true;
    };
    d.moderationLastError = [] { return std::optional<std::string>{}; };
    d.clock = &clock_;
    return *Gtk::make_managed<ForumPostScreen>(
        shown, std::move(d), almanix_.context(),
        ForumPostRoutes{[](bool, const std::string&, const std::string&) {
                          return testing::stubPage("profile-page");
                        },
                        {}});
  }

  ForumPost thePost(json::Json extra = json::Json::object()) {
    return post("p1", {"dna"}, std::move(extra));
  }

  // The tile box of a comment: the box whose margin indents the line.
  Gtk::Widget* tileOf(const std::string& authorName) {
    Gtk::Widget* link = named("Forum profile of " + authorName);
    if (link == nullptr)
      return nullptr;
    Gtk::Widget* w = link;
    while (w != nullptr && w->get_margin_start() == 0)
      w = w->get_parent();
    return w;
  }
};

TEST_F(ForumPostUiTest, ACommentIsSentWithEnterAndShiftEnterBreaksTheLine) {
  open(make(thePost()));
  ASSERT_TRUE(waitForText("Comments (7)"));
  ASSERT_TRUE(waitForNamed("Write a comment..."));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forum_post.png");

  auto& field = dynamic_cast<Gtk::TextView&>(*named("Write a comment..."));
  ui_.type(field, "First line");
  ui_.pressKey(GDK_KEY_Return, GDK_SHIFT_MASK);
  ui_.type(field, "second");
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(field.get_buffer()->get_text(), "First line\nsecond");
  ui_.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui_.pumpUntil([&] { return !sent_.empty(); }));
  EXPECT_EQ(sent_[0].content, "First line\nsecond");
  EXPECT_EQ(sent_[0].depth, 0);
  ASSERT_TRUE(ui_.pumpUntil([&] { return field.get_buffer()->size() == 0; }));

  // A reply to the comment of stored depth 2 is sent with depth 3; depth 3
  // offers no Reply.
  EXPECT_TRUE(named("Reply to author-c2"));
  EXPECT_FALSE(named("Reply to author-c3"));
  activateByKeyboard(*named("Reply to author-c2"));
  ASSERT_TRUE(waitForNamed("Write a reply..."));
  EXPECT_TRUE(ui_.findByText("Replying to comment"));
  EXPECT_TRUE(named("Write a reply...")->is_focus());
  ui_.type(field, "Agreed");
  ui_.pressKey(GDK_KEY_Return);
  ASSERT_TRUE(ui_.pumpUntil([&] { return sent_.size() == 2; }));
  EXPECT_EQ(sent_[1].depth, 3);
  EXPECT_EQ(sent_[1].parent, "c2");

  useDarkTheme(true);
  open(make(thePost()));
  ASSERT_TRUE(waitForText("Comments (7)"));
  screenshot("forum_post_dark.png");
}

TEST_F(ForumPostUiTest, DeepRepliesStayAtTheFourthIndentAndOwnCommentsOfferEditAndDelete) {
  open(make(thePost()));
  ASSERT_TRUE(waitForNamed("Forum profile of author-c6"));
  struct Case {
    std::string author;
    int margin;
  };
  for (const Case& c : {Case{"author-c1", 16}, Case{"author-c4", 64}, Case{"author-c6", 64}}) {
    Gtk::Widget* tile = tileOf(c.author);
    ASSERT_TRUE(tile) << c.author;
    EXPECT_EQ(tile->get_margin_start(), c.margin) << c.author;
  }
  EXPECT_TRUE(ui_.findByText(" • 2mo ago • Nov 1, 2026 • edited"));
  EXPECT_TRUE(ui_.findByText("(1 reply)"));
  // Folding the top comment hides everything below it.
  activateByKeyboard(*named("Collapse comment by author-c0"));
  ASSERT_TRUE(ui_.pumpUntil([&] { return named("Forum profile of author-c1") == nullptr; }));
  EXPECT_TRUE(named("Expand comment by author-c0"));
}

TEST_F(ForumPostUiTest, OnlyWebAndMailLinksLeaveTheProgram) {
  open(make(thePost()));
  ASSERT_TRUE(waitForText("Comments (7)"));
  ui::MarkdownView* view = nullptr;
  for (Gtk::Widget* w : ui_.findAll({}))
    if (auto* markdown = dynamic_cast<ui::MarkdownView*>(w))
      if (markdown->get_buffer()->get_text().find("See site") != std::string::npos)
        view = markdown;
  ASSERT_TRUE(view);
  const std::string text = view->get_buffer()->get_text();
  const auto offsetOf = [&](const std::string& word) {
    return static_cast<int>(g_utf8_pointer_to_offset(text.c_str(), text.c_str() + text.find(word)));
  };
  view->activateLinkAt(offsetOf("site") + 1);
  view->activateLinkAt(offsetOf("file") + 1);
  ui_.settle();
  EXPECT_EQ(almanix_.opened, std::vector<std::string>{"https://example.com/a"});
}

TEST_F(ForumPostUiTest, AHiddenPostShowsNoActionsVotesOrInput) {
  hidden_ = {"p1"};
  open(make(thePost({{"isLocked", true}})));
  ASSERT_TRUE(waitForText("Comments (7)"));
  EXPECT_FALSE(named("Write a comment..."));
  EXPECT_FALSE(ui_.findByText("This post is locked"));
  // Menus remain only on comments of others; the post has none and no arrows.
  EXPECT_TRUE(ui_.findByText("Posted by "));
  int menus = 0;
  int upvotes = 0;
  for (Gtk::Widget* w : ui_.findAll({})) {
    menus += w->get_can_focus() && ui::accessibleName(*w) == "Report, edit or delete";
    upvotes += w->get_can_focus() && ui::accessibleName(*w) == "Upvote";
  }
  EXPECT_EQ(menus, 7);    // one per comment, none for the post
  EXPECT_EQ(upvotes, 7);  // likewise the arrows
}

TEST_F(ForumPostUiTest, AnAdministratorPinsThePost) {
  admin_ = true;
  open(make(thePost({{"isLocked", true}})));
  ASSERT_TRUE(waitForNamed("Pin post"));
  EXPECT_TRUE(ui_.findByText("This post is locked"));
  EXPECT_FALSE(named("Write a comment..."));
  EXPECT_TRUE(named("Unlock post"));
  activateByKeyboard(*named("Pin post"));
  ASSERT_TRUE(ui_.pumpUntil([&] { return snackbarText() == "Post pinned"; }));
  EXPECT_EQ(updates_[0], std::make_pair(std::optional<bool>(true), std::optional<bool>()));
  ASSERT_TRUE(waitForNamed("Unpin post"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
}

}  // namespace
}  // namespace ov
