// The post screen under Xvfb: a comment sent with Enter (Shift+Enter breaks the
// line), a reply, the thread's indentation, links that may leave the program, a
// hidden post without actions, an administrator's pin, the edit, delete, report
// and removal dialogs of the actions menus, a screen reader's names and the dark
// theme.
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

// Counts GTK's warnings while it lives (a text buffer changed under an insertion warns).
class GtkWarnings {
 public:
  // GLib takes a plain function, so the lambda captures nothing and gets the counter through the
  // user data pointer. The handler holds the address of count_ until the destructor removes it: an
  // object of this class must stay where it is and not be copied. Only the warning level is
  // counted, not critical messages.
  GtkWarnings() {
    id_ = g_log_set_handler(
        "Gtk", G_LOG_LEVEL_WARNING,
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
          ++*static_cast<int*>(count);
        },
        &count_);
  }
  ~GtkWarnings() { g_log_remove_handler("Gtk", id_); }
  int count() const { return count_; }

 private:
  guint id_ = 0;
  int count_ = 0;
};

// Holds what the screen passed to createComment, without the post id, which these tests do not
// check.
struct Sent {
  std::string content;
  int depth;
  std::optional<std::string> parent;
};

// Puts a real ForumPostScreen on top of callbacks that log and answer from the fields below. A
// test sets the fields, calls open(make(...)), waits for a text or an accessible name, acts by key
// or button, and pumps the loop until the log or the screen shows the result. Fields such as
// admin_, myIds_ and hidden_ are set before opening, so that they already hold while the screen
// loads.
class ForumPostUiTest : public testing::ForumUiTest {
 protected:
  std::vector<ForumComment> comments_;
  std::set<std::string> hidden_;
  bool admin_ = false;
  std::vector<Sent> sent_;
  std::vector<std::pair<std::optional<bool>, std::optional<bool>>> updates_;
  std::vector<std::pair<std::string, std::string>> edits_;
  std::vector<std::string> deletedPosts_;
  std::vector<std::string> deletedComments_;
  std::vector<std::tuple<ForumTargetType, std::string, std::string, std::string>> reports_;
  std::vector<std::tuple<std::string, std::string, ForumTargetType>> removals_;
  // Tests note this count before an action and wait for it to grow, which shows that the thread
  // was read again.
  int commentReads_ = 0;
  // By default one comment of the thread, c1, is the user's own; the post is not.
  std::set<std::string> myIds_{"author-c1"};
  testing::AlmanixUiContext almanix_;
  // A fixed time keeps relative ages such as "2mo ago" the same on whatever day the tests run.
  async::FakeClock clock_{
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000))};

  void SetUp() override {
    // One chain in which each comment replies to the one before, with stored depths 0 to 6. It
    // passes both limits: replies end at depth 3 and the indentation stops growing at depth 4. The
    // first comment carries a web link and a file link for the link test.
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

  // Builds the screen over fresh callbacks. The post is captured by value, because the callbacks
  // run after this function has returned and its parameter is gone.
  ForumPostScreen& make(ForumPost shown) {
    ForumPostModel::Dependencies d;
    d.getPost = [shown](std::string, bool) -> async::Task<std::optional<ForumPost>> {
      co_return shown;
    };
    d.fetchComments = [this](std::string, std::string) -> async::Task<CommentsResult> {
      ++commentReads_;
      co_return CommentsResult{comments_};
    };
    d.incrementViewCount = [](std::string) -> async::Task<void> { co_return; };
    d.myAuthorIds = [this]() -> async::Task<std::set<std::string>> { co_return myIds_; };
    d.isAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    d.authorNameOf = [](const std::string&, const std::string& a) { return a; };
    d.isHidden = [this](const std::string& id) { return hidden_.count(id) > 0; };
    // Only c1 counts as edited, so the "edited" mark shows on its line alone.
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
    d.editComment = [this](std::string id, std::string text) -> async::Task<bool> {
      edits_.emplace_back(id, text);
      co_return true;
    };
    d.deletePost = [this](std::string id) -> async::Task<bool> {
      deletedPosts_.push_back(id);
      co_return true;
    };
    d.deleteComment = [this](std::string id) -> async::Task<bool> {
      deletedComments_.push_back(id);
      co_return true;
    };
    d.reportContent = [this](ForumTargetType type, std::string id, std::string category,
                             std::string details) -> async::Task<std::optional<bool>> {
      reports_.emplace_back(type, id, category, details);
      co_return false;
    };
    d.updatePost = [this, shown](
                       std::string, std::optional<bool> pinned,
                       std::optional<bool> locked) -> async::Task<std::optional<ForumPost>> {
      updates_.emplace_back(pinned, locked);
      // Answers the opened post with the new pin. A lock request is logged, but the returned post
      // does not carry it.
      co_return shown.copyWith({.isPinned = pinned});
    };
    d.lastError = [] { return std::optional<std::string>{}; };
    d.removeContent = [this](std::string reason, std::string id,
                             ForumTargetType type) -> async::Task<bool> {
      removals_.emplace_back(reason, id, type);
      co_return true;
    };
    d.moderationLastError = [] { return std::optional<std::string>{}; };
    d.clock = &clock_;
    // The screen is a managed widget: the container it is put into owns it, so the caller has to
    // hand it to open(). The last route stays empty, which is why the user's own post offers no
    // Edit in its menu.
    return *Gtk::make_managed<ForumPostScreen>(
        shown, std::move(d), almanix_.context(),
        ForumPostRoutes{[](bool, const std::string&, const std::string&) {
                          return testing::stubPage("profile-page");
                        },
                        {}});
  }

  // The extra fields are passed on to the record, for instance {"isLocked", true} for a locked
  // post.
  ForumPost thePost(json::Json extra = json::Json::object()) {
    return post("p1", {"dna"}, std::move(extra));
  }

  // The tile box of a comment: the box whose margin indents the line.
  Gtk::Widget* tileOf(const std::string& authorName) {
    // The search starts at the link to the author's profile and climbs to the first widget with a
    // start margin. It therefore suits comments of depth 1 and more; a top-level comment has no
    // indentation, and the climb would go past its tile.
    Gtk::Widget* link = named("Forum profile of " + authorName);
    if (link == nullptr)
      return nullptr;
    Gtk::Widget* w = link;
    while (w != nullptr && w->get_margin_start() == 0)
      w = w->get_parent();
    return w;
  }

  // Adds the widget itself and then its descendants, parents before children and siblings in the
  // container's order. buttonIn() returns the first match in this order, and the report test reads
  // the radio buttons in it.
  static void collect(Gtk::Widget& widget, std::vector<Gtk::Widget*>& out) {
    out.push_back(&widget);
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children())
        collect(*child, out);
  }

  // The actions menu of the comment by the author; of the post when the author is empty.
  Gtk::Widget* menuOf(const std::string& authorName) {
    std::vector<Gtk::Widget*> widgets;
    if (authorName.empty()) {
      // For the post the whole window is searched and the first match taken, so the post must have
      // a menu of its own; otherwise the menu of a comment would be returned.
      widgets = ui_.findAll({});
    } else if (Gtk::Widget* tile = tileOf(authorName)) {
      collect(*tile, widgets);
    }
    // The focus check picks the control a keyboard user reaches, should another widget carry the
    // same accessible name.
    for (Gtk::Widget* w : widgets)
      if (w->get_can_focus() && ui::accessibleName(*w) == "Report, edit or delete")
        return w;
    return nullptr;
  }

  // Opens the menu by keyboard and answers its entries.
  std::vector<Gtk::MenuItem*> openMenu(Gtk::Widget& button) {
    activateByKeyboard(button);
    std::vector<Gtk::MenuItem*> items;
    // GTK keeps the list of menus attached to a widget and owns it, so it is walked but not freed.
    // The items returned are borrowed from the menu.
    for (GList* l = gtk_menu_get_for_attach_widget(button.gobj()); l != nullptr; l = l->next)
      for (Gtk::Widget* child : Glib::wrap(GTK_MENU(l->data))->get_children())
        if (auto* item = dynamic_cast<Gtk::MenuItem*>(child))
          items.push_back(item);
    return items;
  }

  static std::vector<std::string> labels(const std::vector<Gtk::MenuItem*>& items) {
    std::vector<std::string> out;
    for (Gtk::MenuItem* item : items)
      out.push_back(item->get_label());
    return out;
  }

  // Opens the item's menu, chooses the entry and waits for the dialog it opens.
  Gtk::Widget* choose(const std::string& authorName, const std::string& entry,
                      const std::string& dialogName) {
    Gtk::Widget* button = menuOf(authorName);
    if (button == nullptr)
      return nullptr;
    // Nothing is activated when no entry has that label. No dialog opens then, which is why the
    // tests assert on the returned pointer.
    for (Gtk::MenuItem* item : openMenu(*button)) {
      if (item->get_label() == entry) {
        // Activating an item from code only runs its action and leaves the menu open, so the menu
        // is closed by hand.
        item->activate();
        if (auto* menu = dynamic_cast<Gtk::Menu*>(item->get_parent()))
          menu->popdown();
      }
    }
    ui_.pumpUntil([&] { return ui_.findByName(dialogName) != nullptr; });
    // Laid out, as a user sees it before using the arrow keys.
    ui_.settle();
    return ui_.findByName(dialogName);
  }

  Gtk::Button* buttonIn(Gtk::Widget& dialog, const std::string& label) {
    std::vector<Gtk::Widget*> widgets;
    collect(dialog, widgets);
    for (Gtk::Widget* w : widgets)
      if (auto* button = dynamic_cast<Gtk::Button*>(w); button && button->get_label() == label)
        return button;
    return nullptr;
  }

  // Presses the dialog's button and waits for the dialog to go.
  void press(Gtk::Widget& dialog, const std::string& label, const std::string& dialogName) {
    // A failed ASSERT leaves only this function. Callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // so that the test stops as well. After a successful call the dialog is gone and its pointer
    // must not be used again.
    Gtk::Button* button = buttonIn(dialog, label);
    ASSERT_TRUE(button) << label;
    button->clicked();
    ui_.pumpUntil([&] { return ui_.findByName(dialogName) == nullptr; });
  }
};

TEST_F(ForumPostUiTest, ACommentIsSentWithEnterAndShiftEnterBreaksTheLine) {
  open(make(thePost()));
  waitForText("Comments (7)");
  waitForNamed("Write a comment...");
  // An empty list means that no control lacks a name for a screen reader.
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forum_post.png");

  // The same field later serves the reply under the name "Write a reply...", so this reference is
  // used to the end of the first screen. The cast to a reference throws if the widget is not a
  // text view.
  auto& field = dynamic_cast<Gtk::TextView&>(*named("Write a comment..."));
  ui_.type(field, "First line");
  // Shift+Return must add a line break and send nothing, which the two checks after the typing
  // confirm.
  ui_.pressKey(GDK_KEY_Return, GDK_SHIFT_MASK);
  ui_.type(field, "second");
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(field.get_buffer()->get_text(), "First line\nsecond");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return !sent_.empty(); });
  EXPECT_EQ(sent_[0].content, "First line\nsecond");
  EXPECT_EQ(sent_[0].depth, 0);
  // The field is emptied only once the send has succeeded, a moment after the callback logged it,
  // so this has to be waited for.
  ui_.pumpUntil([&] { return field.get_buffer()->size() == 0; });

  // A reply to the comment of stored depth 2 is sent with depth 3; depth 3
  // offers no Reply.
  EXPECT_TRUE(named("Reply to author-c2"));
  EXPECT_FALSE(named("Reply to author-c3"));
  activateByKeyboard(*named("Reply to author-c2"));
  waitForNamed("Write a reply...");
  EXPECT_TRUE(ui_.findByText("Replying to comment"));
  // Choosing Reply moves the focus into the field, so the user can type at once.
  EXPECT_TRUE(named("Write a reply...")->is_focus());
  ui_.type(field, "Agreed");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return sent_.size() == 2; });
  EXPECT_EQ(sent_[1].depth, 3);
  EXPECT_EQ(sent_[1].parent, "c2");

  // A second screen is opened under the dark theme for its picture.
  useDarkTheme(true);
  open(make(thePost()));
  waitForText("Comments (7)");
  screenshot("forum_post_dark.png");
}

TEST_F(ForumPostUiTest, DeepRepliesStayAtTheFourthIndentAndOwnCommentsOfferEditAndDelete) {
  open(make(thePost()));
  waitForNamed("Forum profile of author-c6");
  struct Case {
    std::string author;
    int margin;
  };
  // The margin is 16 for each level up to the fourth: c1 gets 16, c4 gets 64, and c6 stays at 64
  // in spite of its depth of 6.
  for (const Case& c : {Case{"author-c1", 16}, Case{"author-c4", 64}, Case{"author-c6", 64}}) {
    Gtk::Widget* tile = tileOf(c.author);
    ASSERT_TRUE(tile) << c.author;
    EXPECT_EQ(tile->get_margin_start(), c.margin) << c.author;
  }
  EXPECT_TRUE(ui_.findByText(" • 2mo ago • Nov 1, 2026 • edited"));
  EXPECT_TRUE(ui_.findByText("(1 reply)"));
  // Folding the top comment hides everything below it.
  activateByKeyboard(*named("Collapse comment by author-c0"));
  ui_.pumpUntil([&] { return named("Forum profile of author-c1") == nullptr; });
  EXPECT_TRUE(named("Expand comment by author-c0"));
}

TEST_F(ForumPostUiTest, OnlyWebAndMailLinksLeaveTheProgram) {
  open(make(thePost()));
  waitForText("Comments (7)");
  ui::MarkdownView* view = nullptr;
  // The rendered text no longer holds the link markup, so "See site" identifies the view of the
  // first comment.
  for (Gtk::Widget* w : ui_.findAll({}))
    if (auto* markdown = dynamic_cast<ui::MarkdownView*>(w))
      if (markdown->get_buffer()->get_text().find("See site") != std::string::npos)
        view = markdown;
  ASSERT_TRUE(view);
  const std::string text = view->get_buffer()->get_text();
  // find() answers a byte position, whereas positions in a GTK text buffer count characters. The
  // conversion keeps the offset right should the text hold characters of several bytes.
  const auto offsetOf = [&](const std::string& word) {
    return static_cast<int>(g_utf8_pointer_to_offset(text.c_str(), text.c_str() + text.find(word)));
  };
  // One past the start lies inside the link's word rather than at its edge.
  view->activateLinkAt(offsetOf("site") + 1);
  view->activateLinkAt(offsetOf("file") + 1);
  // Gives a link that should stay closed the time to show up in the list before it is compared.
  ui_.settle();
  EXPECT_EQ(almanix_.opened, std::vector<std::string>{"https://example.com/a"});
}

TEST_F(ForumPostUiTest, AHiddenPostShowsNoActionsVotesOrInput) {
  // The post is hidden and locked at once. Hiding wins: neither the input nor the notice about the
  // lock appears.
  hidden_ = {"p1"};
  open(make(thePost({{"isLocked", true}})));
  waitForText("Comments (7)");
  EXPECT_FALSE(named("Write a comment..."));
  EXPECT_FALSE(ui_.findByText("This post is locked"));
  // Menus remain only on comments of others; the post has none and no arrows.
  EXPECT_TRUE(ui_.findByText("Posted by "));
  int menus = 0;
  int upvotes = 0;
  for (Gtk::Widget* w : ui_.findAll({})) {
    // A true condition adds 1, so the sums count the focusable controls with each name.
    menus += w->get_can_focus() && ui::accessibleName(*w) == "Report, edit or delete";
    upvotes += w->get_can_focus() && ui::accessibleName(*w) == "Upvote";
  }
  EXPECT_EQ(menus, 7);    // one per comment, none for the post
  EXPECT_EQ(upvotes, 7);  // likewise the arrows
}

TEST_F(ForumPostUiTest, AnAdministratorPinsThePost) {
  admin_ = true;
  // The lock also takes the input from an administrator, who gets the button to unlock the post
  // instead.
  open(make(thePost({{"isLocked", true}})));
  waitForNamed("Pin post");
  EXPECT_TRUE(ui_.findByText("This post is locked"));
  EXPECT_FALSE(named("Write a comment..."));
  EXPECT_TRUE(named("Unlock post"));
  activateByKeyboard(*named("Pin post"));
  ui_.pumpUntil([&] { return snackbarText() == "Post pinned"; });
  EXPECT_EQ(updates_[0], std::make_pair(std::optional<bool>(true), std::optional<bool>()));
  // The button takes its name from the post returned by updatePost, so the new name shows that the
  // answer reached the screen.
  waitForNamed("Unpin post");
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
}

TEST_F(ForumPostUiTest, TheEditDialogSendsOnlyAChangedTrimmedTextOnSave) {
  open(make(thePost()));
  waitForNamed("Forum profile of author-c1");
  Gtk::Widget* menu = menuOf("author-c1");
  ASSERT_TRUE(menu);
  EXPECT_EQ(labels(openMenu(*menu)), (std::vector<std::string>{"Edit", "Delete"}));
  // The menu was opened just to read its entries. It is closed again because choose() opens it
  // anew.
  ui_.pressKey(GDK_KEY_Escape);
  ui_.settle();

  Gtk::Widget* dialog = choose("author-c1", "Edit", "edit-comment-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Edit comment"));
  auto* field = dynamic_cast<Gtk::TextView*>(named("Comment"));
  ASSERT_TRUE(field);
  EXPECT_TRUE(field->is_focus());
  // The field starts with the stored text, whose 10 characters give the counter its first value.
  EXPECT_EQ(field->get_buffer()->get_text(), "Text of c1");
  EXPECT_TRUE(ui_.findByText("10/10000"));
  // The field stops at 10,000 characters, also for keys typed at the limit.
  {
    GtkWarnings warnings;
    // Two places are left, so of the three keys typed "b" and "c" fit and "d" is dropped: the text
    // ends in "abc" at 10,000. A text of 10,005 set at once is cut to the same length, and neither
    // way may make GTK warn.
    field->get_buffer()->set_text(std::string(9'998, 'a'));
    ui_.type(*field, "bcd");
    EXPECT_EQ(field->get_buffer()->get_char_count(), 10'000);
    EXPECT_TRUE(field->get_buffer()->get_text().raw().ends_with("abc"));
    field->get_buffer()->set_text(std::string(10'005, 'a'));
    EXPECT_EQ(field->get_buffer()->get_char_count(), 10'000);
    EXPECT_TRUE(ui_.findByText("10000/10000"));
    EXPECT_EQ(warnings.count(), 0);
  }
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  screenshot("forum_edit_comment_dialog.png");

  struct Case {
    std::string typed;
    std::string button;
    std::vector<std::pair<std::string, std::string>> sent;
  };
  // edits_ is not cleared between the rows, and each row compares the whole log. The row that
  // sends therefore has to come last; a sending row added before it would change what the later
  // ones must expect.
  const std::vector<Case> cases = {
      {"Changed", "Cancel", {}},
      {"  Text of c1 \n", "Save", {}},  // unchanged once trimmed
      {"   ", "Save", {}},              // empty
      {"  Better words  ", "Save", {{"c1", "Better words"}}},
  };
  for (const Case& c : cases) {
    // The first row uses the dialog already opened above. Each later one opens its own, since
    // press() waits until the dialog has closed.
    if (dialog == nullptr)
      dialog = choose("author-c1", "Edit", "edit-comment-dialog");
    ASSERT_TRUE(dialog) << c.typed;
    dynamic_cast<Gtk::TextView&>(*named("Comment")).get_buffer()->set_text(c.typed);
    // Noted before the button is pressed, because the thread may be read again while press() still
    // pumps the loop.
    const int reads = commentReads_;
    ASSERT_NO_FATAL_FAILURE(press(*dialog, c.button, "edit-comment-dialog"));
    dialog = nullptr;
    // An edit that should not go out gets the time to appear in the log before the comparison.
    ui_.settle();
    EXPECT_EQ(edits_, c.sent) << c.typed;
    if (!c.sent.empty()) {
      // The thread is read again.
      ui_.pumpUntil([&] { return commentReads_ > reads; });
    }
  }
}

TEST_F(ForumPostUiTest, TheDeleteDialogStartsOnCancelAndOnlyDeleteGoesOn) {
  // The second id is the author of the post, so the post counts as the user's own and offers
  // Delete.
  myIds_ = {"author-c1", "writer@example.com"};
  open(make(thePost()));
  waitForNamed("Forum profile of author-c1");

  // A comment: Return on the focused Cancel closes the dialog and deletes nothing.
  Gtk::Widget* dialog = choose("author-c1", "Delete", "delete-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Delete this comment?"));
  EXPECT_TRUE(
      ui_.findByText("Its text is erased and the comment shows as \"[deleted]\" so replies "
                     "keep their place. This cannot be undone."));
  ASSERT_TRUE(buttonIn(*dialog, "Cancel"));
  EXPECT_TRUE(buttonIn(*dialog, "Cancel")->is_focus()) << "a stray Return must not delete";
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("delete-dialog") == nullptr; });
  EXPECT_TRUE(deletedComments_.empty());

  dialog = choose("author-c1", "Delete", "delete-dialog");
  ASSERT_TRUE(dialog);
  // Taken before the press, so that a read made while the dialog closes is counted too.
  const int reads = commentReads_;
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Delete", "delete-dialog"));
  ui_.pumpUntil([&] { return commentReads_ > reads; });
  EXPECT_EQ(deletedComments_, std::vector<std::string>{"c1"});
  EXPECT_TRUE(named("Write a comment...")) << "deleting a comment keeps the post open";

  // The own post: its menu has no Edit without the editor, and deleting it closes the screen.
  Gtk::Widget* postMenu = menuOf("");
  ASSERT_TRUE(postMenu);
  EXPECT_EQ(labels(openMenu(*postMenu)), std::vector<std::string>{"Delete"});
  // Closes the menu opened for reading its labels, before choose() opens it again.
  ui_.pressKey(GDK_KEY_Escape);
  ui_.settle();
  // An empty author name stands for the post.
  dialog = choose("", "Delete", "delete-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Delete this post?"));
  EXPECT_TRUE(ui_.findByText(
      "The post and its discussion will no longer be shown. This cannot be undone."));
  screenshot("forum_delete_dialog.png");
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Delete", "delete-dialog"));
  ui_.pumpUntil([&] { return snackbarText() == "Post deleted"; });
  EXPECT_EQ(deletedPosts_, std::vector<std::string>{"p1"});
  // The screen closes.
  ui_.pumpUntil([&] { return named("Write a comment...") == nullptr; });
}

TEST_F(ForumPostUiTest, TheReportDialogSendsTheChosenReasonAndDetails) {
  open(make(thePost()));
  waitForNamed("Forum profile of author-c2");
  Gtk::Widget* menu = menuOf("author-c2");
  ASSERT_TRUE(menu);
  EXPECT_EQ(labels(openMenu(*menu)), std::vector<std::string>{"Report"});
  ui_.pressKey(GDK_KEY_Escape);
  ui_.settle();

  // Escape dismisses the dialog as Cancel does.
  Gtk::Widget* dialog = choose("author-c2", "Report", "report-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Report this comment"));
  EXPECT_TRUE(ui_.findByText("What is wrong with it? Only the moderators see your report."));
  std::vector<Gtk::Widget*> widgets;
  collect(*dialog, widgets);
  std::vector<Gtk::RadioButton*> radios;
  // collect() keeps the order of the containers, so the labels can be compared with the list of
  // reasons in the order shown.
  for (Gtk::Widget* w : widgets)
    if (auto* radio = dynamic_cast<Gtk::RadioButton*>(w))
      radios.push_back(radio);
  std::vector<std::string> reasons;
  for (Gtk::RadioButton* radio : radios)
    reasons.push_back(radio->get_label());
  EXPECT_EQ(reasons, (std::vector<std::string>{
                         "Spam or advertising", "Harassment or a personal attack",
                         "Dangerous health misinformation", "Self-harm or someone in danger",
                         "Shares someone's private information", "Something else"}));
  ASSERT_EQ(radios.size(), 6u);
  // The first reason is selected and has the focus, so arrow keys start from it and a report can
  // be sent without choosing.
  EXPECT_TRUE(radios[0]->get_active());
  EXPECT_TRUE(radios[0]->is_focus());
  auto* details = dynamic_cast<Gtk::TextView*>(named("Details (optional)"));
  ASSERT_TRUE(details);
  {
    GtkWarnings warnings;
    // The details stop at 500 characters, whether the text is set at once or typed at the limit,
    // and no GTK warning may come from cutting it.
    details->get_buffer()->set_text(std::string(600, 'x'));
    EXPECT_EQ(details->get_buffer()->get_char_count(), 500);
    EXPECT_TRUE(ui_.findByText("500/500"));
    ui_.type(*details, "y");
    EXPECT_EQ(details->get_buffer()->get_char_count(), 500);
    EXPECT_EQ(warnings.count(), 0);
  }
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  ui_.pressKey(GDK_KEY_Escape);
  ui_.pumpUntil([&] { return ui_.findByName("report-dialog") == nullptr; });
  EXPECT_TRUE(reports_.empty());

  // The fifth reason, chosen by keyboard, with details.
  dialog = choose("author-c2", "Report", "report-dialog");
  ASSERT_TRUE(dialog);
  // Four steps down from the first reason reach the fifth, which is sent under the key
  // "personal_info". The buttons need their places on the screen for this, which is why choose()
  // lets the layout settle first.
  for (int i = 0; i < 4; ++i)
    ui_.pressKey(GDK_KEY_Down);
  ui_.settle();
  // Looked up again, because the earlier pointer belongs to the dialog that was closed with
  // Escape.
  details = dynamic_cast<Gtk::TextView*>(named("Details (optional)"));
  ASSERT_TRUE(details);
  details->get_buffer()->set_text("Posted my address");
  screenshot("forum_report_dialog.png");
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Send Report", "report-dialog"));
  ui_.pumpUntil([&] { return !reports_.empty(); });
  EXPECT_EQ(reports_[0],
            std::make_tuple(ForumTargetType::comment, std::string("c2"),
                            std::string("personal_info"), std::string("Posted my address")));
  ui_.pumpUntil([&] { return snackbarText() == "Thanks. A moderator will review it."; });

  // Another's post, sent as it opens: spam, no details.
  dialog = choose("", "Report", "report-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Report this post"));
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Send Report", "report-dialog"));
  ui_.pumpUntil([&] { return reports_.size() == 2; });
  EXPECT_EQ(reports_[1], std::make_tuple(ForumTargetType::post, std::string("p1"),
                                         std::string("spam"), std::string()));
}

TEST_F(ForumPostUiTest, TheRemoveDialogSendsTheModeratorsReason) {
  admin_ = true;
  open(make(thePost()));
  // The pin button appears once the screen knows that the user is an administrator. Without this
  // wait the menus could be read before they offer Remove.
  waitForNamed("Pin post");
  waitForNamed("Forum profile of author-c2");
  // Own comments offer Edit and Delete only, also to an administrator.
  Gtk::Widget* own = menuOf("author-c1");
  ASSERT_TRUE(own);
  EXPECT_EQ(labels(openMenu(*own)), (std::vector<std::string>{"Edit", "Delete"}));
  ui_.pressKey(GDK_KEY_Escape);
  ui_.settle();
  Gtk::Widget* other = menuOf("author-c2");
  ASSERT_TRUE(other);
  EXPECT_EQ(labels(openMenu(*other)), (std::vector<std::string>{"Report", "Remove (moderator)"}));
  ui_.pressKey(GDK_KEY_Escape);
  ui_.settle();

  Gtk::Widget* dialog = choose("author-c2", "Remove (moderator)", "remove-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Remove this comment?"));
  EXPECT_TRUE(
      ui_.findByText("Everyone will see \"[removed by a moderator]\" in its place. You can "
                     "restore it from Moderation Dashboard > Forum > Removed."));
  auto* reason = dynamic_cast<Gtk::Entry*>(named("Reason (for moderators)"));
  ASSERT_TRUE(reason);
  EXPECT_TRUE(reason->is_focus());
  EXPECT_EQ(reason->get_max_length(), 500);
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  ui_.type(*reason, "Spam link");
  // Cancel must drop the typed reason: nothing is sent, and the next dialog starts with an empty
  // field.
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Cancel", "remove-dialog"));
  ui_.settle();
  EXPECT_TRUE(removals_.empty());

  dialog = choose("author-c2", "Remove (moderator)", "remove-dialog");
  ASSERT_TRUE(dialog);
  // The dialog is a new one, so its field has to be found again.
  reason = dynamic_cast<Gtk::Entry*>(named("Reason (for moderators)"));
  ASSERT_TRUE(reason);
  EXPECT_EQ(reason->get_text(), "") << "each dialog starts empty";
  ui_.type(*reason, "Spam link");
  useDarkTheme(true);
  ui_.settle();
  screenshot("forum_remove_dialog_dark.png");
  const int reads = commentReads_;
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Remove", "remove-dialog"));
  ui_.pumpUntil([&] { return snackbarText() == "Removed"; });
  EXPECT_EQ(removals_, (std::vector<std::tuple<std::string, std::string, ForumTargetType>>{
                           {"Spam link", "c2", ForumTargetType::comment}}));
  // Needs no further wait: the thread has been read again by the time the notice shows.
  EXPECT_GT(commentReads_, reads);

  dialog = choose("", "Remove (moderator)", "remove-dialog");
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(ui_.findByText("Remove this post?"));
  // The reason is optional; an empty one is sent as an empty string.
  ASSERT_NO_FATAL_FAILURE(press(*dialog, "Remove", "remove-dialog"));
  ui_.pumpUntil([&] { return removals_.size() == 2; });
  EXPECT_EQ(removals_[1], std::make_tuple(std::string(), std::string("p1"), ForumTargetType::post));
}

TEST_F(ForumPostUiTest, ALongUnbreakableTitleLinkOrCommentKeepsANarrowWindowNarrow) {
  // Read in the wide window first: the texts are laid out at its width.
  const std::string word = "Methylfolate" + std::string(150, 'x');
  std::string paragraph;
  for (int i = 0; i < 40; ++i)
    paragraph += "plain words ";
  // Replaces the chain by a single comment, hence the count of 1 below.
  comments_ = {comment("c0", std::nullopt, 0, {{"content", paragraph + word}})};
  open(make(thePost({{"title", word}, {"content", paragraph + "https://example.com/" + word}})));
  waitForText("Comments (1)");
  waitForNamed("Forum profile of author-c0");
  ASSERT_TRUE(ui_.resize(720, 900));
  waitForNamed("Forum profile of author-c0");
  ui_.settle();
  // GTK does not make a window narrower than the minimum width of its content, so a text that
  // insisted on the width of its longest word would keep the window wider than 720.
  EXPECT_LE(ui_.window().get_width(), 720);
  screenshot("forum_post_narrow.png");
}

TEST_F(ForumPostUiTest, LayoutOfThePostWithItsComments) {
  open(make(thePost()));
  waitForText("Comments (7)");
  // Waits for the last comment of the chain, so that all lines exist when the layout is examined.
  waitForNamed("Forum profile of author-c6");
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
