// The post editor under Xvfb: a bullet list continued and ended by the keyboard, bold around a
// selection, a supplement inserted from the Almanix sheet, the preview, the title check, the save
// that closes the screen with true, what a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/almanix/almanix_search_sheet.h"
#include "app/almanix/supplement.h"
#include "app/forums/editor/create_post_screen.h"
#include "app/forums/editor/post_form.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Drives a real CreatePostScreen whose model talks to fakes only. The fakes capture the fixture,
// so a test sets admin_ before open(), then types and clicks through ui_, and reads the outcome
// from created_ and returned_.
class CreatePostScreenUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  // Gtk::Settings is one object for the whole process, so a dark theme left on would carry over
  // into the tests that run after this one.
  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // Without a post the model is built for a new post in the category "Supplements"; with one it is
  // built to edit that post. The returned reference is to a managed widget held by the widget
  // tree, so it is good only while the screen is still open.
  CreatePostScreen& open(std::optional<ForumPost> post = std::nullopt) {
    CreatePostModel::Dependencies deps;
    deps.createPost =
        [this](
            std::string categoryId, std::string title, std::string content, bool pinned,
            std::optional<std::vector<std::string>> tags) -> async::Task<std::optional<ForumPost>> {
      // Each creation is flattened into one string, title, content, pin state and number of tags,
      // so that a test can compare the whole call at once. Absent tags and an empty list both read
      // as 0.
      created_.push_back(title + "|" + content + "|" + (pinned ? "pinned" : "plain") + "|" +
                         std::to_string(tags ? tags->size() : 0));
      co_return ForumPost::fromJson({{"id", "new"}, {"categoryId", categoryId}});
    };
    deps.editPost = [](std::string, std::string, std::string,
                       std::vector<std::string>) -> async::Task<bool> { co_return true; };
    deps.lastError = [] { return std::optional<std::string>(); };
    deps.isCurrentUserAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    auto model = post ? std::make_unique<CreatePostModel>(*post, std::move(deps))
                      : std::make_unique<CreatePostModel>(
                            ForumCategory::fromJson({{"id", "c1"}, {"name", "Supplements"}}),
                            std::move(deps));
    auto* screen = Gtk::make_managed<CreatePostScreen>(std::move(model), almanix_.context());
    // The shell starts on an empty box and the editor is pushed on top of it, so that closing the
    // editor has a page to go back to and hands its result to the callback.
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    ui_.show(*shell_);
    shell_->navigator().push(*screen, [this](const std::any& result) {
      returned_ = result.has_value() && std::any_cast<bool>(result);
    });
    ui_.settle();
    return *screen;
  }

  std::string contentText(CreatePostScreen& screen) {
    return screen.contentView().get_buffer()->get_text(true);
  }

  // Returns the first match, or null when there is none. Widgets that have can-focus turned off
  // are passed over, so a match is meant to be something the keyboard can reach.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  test::UiHarness ui_;
  testing::AlmanixUiContext almanix_;
  ui::Shell* shell_ = nullptr;
  bool admin_ = false;
  std::vector<std::string> created_;
  // Has three states: unset while the editor is open, false when it closes without a result or
  // with false, and true after a save. A result of another type would make the any_cast throw.
  std::optional<bool> returned_;
};

// One long session in which the steps build on each other: the text, the tag and the title left by
// one step are what the next one starts from, so moving a step changes the strings expected later.
TEST_F(CreatePostScreenUiTest, KeyboardListsMarkersSupplementPreviewAndSave) {
  CreatePostScreen& screen = open();
  EXPECT_TRUE(ui_.findByText("New Post in Supplements"));
  EXPECT_TRUE(ui_.findByText("This post will be visible to all Orvanta members."));
  EXPECT_FALSE(ui_.findByText("Pin this post")) << "not offered to members";
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  const auto nodes = ui_.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Bold"));
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", "Insert Almanix supplement"));

  // A title of blanks is refused under the field.
  ui_.type(*ui_.findByName("post-title"), "   ");
  // Title and content are checked in the same attempt, so both messages appear together, and
  // createPost must not have been reached.
  ui_.click(*named("Post"));
  ui_.pumpUntil([&] { return ui_.findByText("Title is required") != nullptr; });
  EXPECT_TRUE(ui_.findByText("Content is required"));
  EXPECT_TRUE(created_.empty());

  // Enter continues the bullet list, Enter again on the empty item ends it.
  Gtk::TextView& content = screen.contentView();
  ui_.type(content, "- milk");
  ui_.pressKey(GDK_KEY_Return);
  ui_.settle();
  EXPECT_EQ(contentText(screen), "- milk\n- ");
  EXPECT_FALSE(ui_.findByText("Content is required")) << "editing clears the error";
  // The line is now a bare marker, so this Enter takes the marker and its own line break away
  // again: "- milk\n- " goes back to "- milk\n", with the cursor at the start of an empty line.
  ui_.pressKey(GDK_KEY_Return);
  ui_.settle();
  EXPECT_EQ(contentText(screen), "- milk\n");
  // The cursor stands on the empty second line, so this makes a numbered item there. The next line
  // must repeat the two blanks of indent and count from 3 to 4.
  ui_.type(content, "  3. eggs");
  ui_.pressKey(GDK_KEY_Return);
  ui_.settle();
  EXPECT_EQ(contentText(screen), "- milk\n  3. eggs\n  4. ");

  // Bold around a selected word keeps the word selected.
  auto buffer = content.get_buffer();
  buffer->set_text("say hello");
  // Offsets 4 to 9 cover "hello". The first argument places the cursor and the second the other
  // end, so the cursor sits at the front of the selection.
  buffer->select_range(buffer->get_iter_at_offset(4), buffer->get_iter_at_offset(9));
  ui_.click(*named("Bold"));
  ui_.settle();
  EXPECT_EQ(contentText(screen), "say **hello**");
  Gtk::TextIter start;
  Gtk::TextIter end;
  // The bounds must have moved with the opening marker, from 4 and 9 to 6 and 11; otherwise the
  // selected text would take in asterisks.
  ASSERT_TRUE(buffer->get_selection_bounds(start, end));
  EXPECT_EQ(buffer->get_text(start, end), "hello");
  // The click must give the focus back to the text, so that typing can go on without another
  // click.
  EXPECT_TRUE(content.is_focus());

  // A supplement from the sheet goes in at the cursor.
  buffer->place_cursor(buffer->end());
  // The cursor was moved to the end because "hello" is still selected from the step before, and
  // the name would otherwise go in at that selection.
  ui_.click(*named("Insert Almanix supplement"));
  AlmanixSearchSheet* sheet = nullptr;
  // The assignment inside the condition keeps the pointer once the sheet appears. It is valid only
  // until the sheet closes, so nothing uses it after the next wait.
  ui_.pumpUntil([&] { return (sheet = ui_.findFirst<AlmanixSearchSheet>()) != nullptr; });
  sheet->selectSupplement(Supplement{"Magnesium", "", {}});
  ui_.pumpUntil([&] { return ui_.findFirst<AlmanixSearchSheet>() == nullptr; });
  EXPECT_EQ(contentText(screen), "say **hello**Magnesium");

  // Tags by keyboard.
  Gtk::Widget* tag = ui_.findByName("post-tag");
  // The blanks and the capital are there on purpose: the tag must come out trimmed and in lower
  // case, which the name of its remove button shows.
  ui_.type(*tag, " Minerals ");
  ui_.pressKey(GDK_KEY_Return);
  ui_.settle();
  EXPECT_TRUE(named("Remove tag minerals"));

  // The preview shows what was typed, and going back keeps it.
  auto* title = dynamic_cast<Gtk::Entry*>(ui_.findByName("post-title"));
  ASSERT_TRUE(title);
  // The field still holds the three blanks from the refused attempt, so it is emptied before the
  // real title is typed.
  title->set_text("");
  ui_.type(*title, "Zinc timing");
  ui_.click(*named("Preview"));
  ui_.pumpUntil([&] { return ui_.findByText("Zinc timing") != nullptr; });
  EXPECT_TRUE(named("Edit"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("create_post_preview.png") << "\n";
  ui_.click(*named("Edit"));
  ui_.settle();
  EXPECT_EQ(contentText(screen), "say **hello**Magnesium");

  ui_.click(*named("Post"));
  ui_.pumpUntil([&] { return returned_.has_value(); });
  EXPECT_TRUE(*returned_);
  // A single entry proves that the refused attempt created nothing. The closing 1 is the number of
  // tags, the one added by keyboard.
  EXPECT_EQ(created_, std::vector<std::string>{"Zinc timing|say **hello**Magnesium|plain|1"});
}

TEST_F(CreatePostScreenUiTest, AdministratorsPinAndTheDarkThemeDraws) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  // Has to be set before open(), because the fake answers with the value the member has when the
  // model asks.
  admin_ = true;
  open();
  // The administrator check is a task, so the pin row can appear later than the rest of the form
  // and has to be waited for.
  ui_.pumpUntil([&] { return ui_.findByText("Pin this post") != nullptr; });
  Gtk::Widget* pin = named("Pin this post");
  ASSERT_TRUE(pin);
  pin->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.settle();
  // The name looked up above must belong to the switch itself and not to a row or label around it,
  // or the cast gives null.
  EXPECT_TRUE(dynamic_cast<Gtk::Switch*>(pin)->get_active());
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("create_post_dark.png") << "\n";
}

TEST_F(CreatePostScreenUiTest, TabGoesFromTheTitleToTheContentAndThenToTheToolbar) {
  CreatePostScreen& screen = open();
  Gtk::Widget* title = ui_.findByName("post-title");
  ASSERT_TRUE(title);
  ui_.type(*title, "Zinc");
  ui_.pressKey(GDK_KEY_Tab);
  ui_.settle();
  // Stops the test here on failure, since the keys pressed below go to whichever widget has the
  // focus.
  ASSERT_TRUE(screen.contentView().is_focus());
  // Typed on from the title: every letter lands in the content, a space is a space.
  for (guint key : {GDK_KEY_h, GDK_KEY_i, GDK_KEY_space, GDK_KEY_x})
    ui_.pressKey(key);
  ui_.settle();
  EXPECT_EQ(contentText(screen), "hi x");

  // Taken from the toolbar table instead of being written out, so reordering the buttons does not
  // break this test.
  const std::string firstTool(markdownToolbarGroups()[0][0].tooltip);
  ui_.pressKey(GDK_KEY_Tab);
  ui_.settle();
  Gtk::Widget* focused = ui_.window().get_focus();
  ASSERT_TRUE(focused);
  EXPECT_EQ(ui::accessibleName(*focused), firstTool) << "the toolbar comes after the content";
  // A GTK text view by default takes Tab as a character to insert, so the focus moving on is not
  // enough: the text must be unchanged too.
  EXPECT_EQ(contentText(screen), "hi x") << "Tab leaves the content as it is";
  ui_.pressKey(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ui_.settle();
  EXPECT_TRUE(screen.contentView().is_focus());
  ui_.pressKey(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ui_.settle();
  EXPECT_TRUE(title->is_focus());
}

TEST_F(CreatePostScreenUiTest, EditingStartsFromThePost) {
  // The post replaces the category as the source of the form, so its title and tags must be in
  // place without any typing.
  open(ForumPost::fromJson(
      {{"id", "p1"}, {"title", "Old"}, {"content", "Body"}, {"tags", {"genes"}}}));
  EXPECT_TRUE(ui_.findByText("Edit Post"));
  EXPECT_TRUE(named("Save Changes"));
  EXPECT_TRUE(named("Remove tag genes"));
  auto* title = dynamic_cast<Gtk::Entry*>(ui_.findByName("post-title"));
  ASSERT_TRUE(title);
  EXPECT_EQ(std::string(title->get_text()), "Old");
  ui_.settle();
  EXPECT_FALSE(ui_.findByText("Pin this post"));
}

TEST_F(CreatePostScreenUiTest, ALongUnbreakableTitleKeepsANarrowWindowNarrow) {
  // Written and previewed in the wide window, then narrowed.
  CreatePostScreen& screen = open();
  auto* title = dynamic_cast<Gtk::Entry*>(ui_.findByName("post-title"));
  ASSERT_TRUE(title);
  // 12 letters and 150 more make 162 characters without a place to break, which is still under the
  // title limit of 200.
  const std::string word = "Methylfolate" + std::string(150, 'x');
  title->set_text(word);
  std::string paragraph;
  for (int i = 0; i < 40; ++i)
    paragraph += "plain words ";
  // 480 characters that wrap at blanks are followed by a link that has none, so the text view
  // faces both kinds in one paragraph.
  screen.contentView().get_buffer()->set_text(paragraph + "https://example.com/" + word);
  ui_.settle();
  ASSERT_TRUE(ui_.resize(720, 900)) << "the editor keeps the window wide";
  // Widened again so that the preview is first laid out in a wide window and then has to shrink,
  // as the editor did.
  ASSERT_TRUE(ui_.resize(1280, 720));
  ui_.click(*named("Preview"));
  ui_.pumpUntil([&] { return ui_.findByText(word) != nullptr; });
  ui_.settle();
  ASSERT_TRUE(ui_.resize(720, 900)) << "the preview keeps the window wide";
}

TEST_F(CreatePostScreenUiTest, LayoutOfTheNewPostForm) {
  open();
  ASSERT_TRUE(ui_.findByText("New Post in Supplements"));
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
