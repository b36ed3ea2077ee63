// The forum moderation queue under Xvfb: "Moderators only" without a request for others; the
// three tabs with their counts; a report dismissed by keyboard; a week's mute from the menu; a
// failing action that gives its buttons back; what a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/forums/moderation/forum_moderation_screen.h"
#include "platform/async/fake_timers.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using namespace std::chrono_literals;

// Shows the real screen and model in a shell, with fakes only for the back end. Tests set the
// members below before open(), because opening the page starts the load that reads them.
class ForumModerationScreenUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  // The theme setting belongs to the whole process, so it is put back after each test; otherwise
  // the dark test would change the look of those that run after it.
  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // Builds the model over the fakes, puts the screen into a fresh shell and pushes it as a page.
  // The returned reference stays usable only while the shell keeps that page, as the widgets are
  // managed by their containers.
  ForumModerationScreen& open() {
    ForumModerationModel::Dependencies d;
    d.isCurrentUserAdmin = [this]() -> async::Task<bool> { co_return admin_; };
    d.fetchReports = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return reports_;
    };
    d.fetchRemoved = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return removed_;
    };
    d.fetchRestrictions = [this]() -> async::Task<std::vector<Json>> {
      ++reads_;
      co_return std::vector<Json>{};
    };
    d.memberNames = [](std::vector<Json>) -> async::Task<ForumMemberNames> {
      co_return ForumMemberNames{{"sub-ann", "Ann"}};
    };
    d.removeContent = [](std::optional<std::string>, std::string,
                         std::string) -> async::Task<bool> { co_return true; };
    d.restoreContent = [](std::string, std::string) -> async::Task<bool> { co_return true; };
    d.restrictForReport = [this](Json report, std::string who,
                                 std::optional<std::chrono::seconds> duration,
                                 std::optional<std::string>) -> async::Task<bool> {
      // One line for each request, such as "restrict r1 Ann 604800"; a missing duration is written
      // as "ban".
      sent_.push_back("restrict " + report.value("id", "") + " " + who + " " +
                      (duration ? std::to_string(duration->count()) : "ban"));
      if (restrictThrows_)
        throw std::runtime_error("The moderator's email could not be read");
      co_return true;
    };
    d.liftRestriction = [](std::string) -> async::Task<bool> { co_return true; };
    d.closeReport = [this](std::string id, std::optional<std::string> notes, std::string status,
                           std::optional<std::string> action) -> async::Task<bool> {
      // The action comes before the notes, and "-" marks a missing one: a dismissal reads "close
      // r1 dismissed - Not harassment".
      sent_.push_back("close " + id + " " + status + " " + action.value_or("-") + " " +
                      notes.value_or("-"));
      co_return true;
    };
    d.setMemberName = [](std::string, std::string) -> async::Task<bool> { co_return true; };
    // No service reason is ever offered, so failures on this screen show the general text.
    d.lastError = [] { return std::optional<std::string>(); };
    d.getPost = [](std::string) -> async::Task<std::optional<ForumPost>> {
      co_return std::nullopt;
    };
    auto* screen = Gtk::make_managed<ForumModerationScreen>(
        std::make_unique<ForumModerationModel>(std::move(d)), nullptr);
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    // Set before the page is pushed, so no message can start on real timers and vanish before a
    // test reads it.
    shell_->snackbars().useTimers(snackbarTimers_);
    ui_.show(*shell_);
    shell_->navigator().push(*screen);
    ui_.settle();
    return *screen;
  }

  // Finds a control by the name a screen reader gets. The focus condition passes over plain labels
  // with the same text. It returns null when nothing matches, which the tests also use to check
  // that a control is absent.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  // Confirms the open note dialog with `note`.
  void confirmWith(const std::string& label, const std::string& note) {
    // The dialog opens asynchronously, so its widgets are looked up only once it exists. The
    // ASSERT lines leave only this helper, which must return void for them; the calling test goes
    // on.
    ui_.pumpUntil([&] { return ui_.findByName("forum-confirm-dialog") != nullptr; });
    if (!note.empty()) {
      auto* area = ui_.findFirst<Gtk::TextView>();
      ASSERT_TRUE(area);
      // The text goes straight into the buffer instead of through key presses. With an empty note
      // the text area is left untouched.
      area->get_buffer()->set_text(note);
    }
    // The dialog lies over the page: its button is the last one with the label.
    const auto buttons = ui_.findAll({.text = label, .role = test::Role::button});
    ASSERT_FALSE(buttons.empty());
    ui_.click(*buttons.back());
    ui_.settle();
  }

  // A message stays until the test moves its time on.
  async::FakeTimers snackbarTimers_;
  // Declared after snackbarTimers_ and so destroyed before it: the timers still exist while the
  // harness is torn down.
  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
  bool admin_ = true;
  bool restrictThrows_ = false;
  int reads_ = 0;
  std::vector<std::string> sent_;
  // The reporter has no forum name in the fake lookup, while the owner is "Ann". The fakes never
  // change this list, so the report is still there after a reload.
  std::vector<Json> reports_ = {{{"id", "r1"},
                                 {"targetType", "POST"},
                                 {"targetId", "p1"},
                                 {"postId", "p1"},
                                 {"targetOwner", "sub-ann"},
                                 {"targetAuthorId", "ann@example.com"},
                                 {"reporterSub", "sub-zed"},
                                 {"reportedBy", "sub-zed"},
                                 {"category", "harassment"},
                                 {"reason", "Rude"},
                                 {"contentSnapshot", "You are all wrong"},
                                 {"createdAt", "2025-03-07T09:05:00Z"}}};
  std::vector<Json> removed_;
};

TEST_F(ForumModerationScreenUiTest, OthersSeeModeratorsOnlyAndNothingIsRead) {
  admin_ = false;
  open();
  // The administrator check runs asynchronously, so the text is awaited before the absence of
  // reads and of the refresh button can mean anything.
  ui_.pumpUntil([&] { return ui_.findByText("Moderators only") != nullptr; });
  EXPECT_EQ(reads_, 0);
  EXPECT_FALSE(named("Refresh"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
}

TEST_F(ForumModerationScreenUiTest, DismissByKeyboardAndAWeekMuteClosesTheReport) {
  open();
  // The count in the tab appears once the lists are loaded, which makes it the signal that the
  // cards can be checked.
  ui_.pumpUntil([&] { return ui_.findByText("Reports (1)") != nullptr; });
  EXPECT_TRUE(ui_.findByText("Removed (0)"));
  EXPECT_TRUE(ui_.findByText("Restricted (0)"));
  EXPECT_TRUE(ui_.findByText("by Ann"));
  EXPECT_TRUE(ui_.findByText("Harassment"));
  EXPECT_TRUE(ui_.findByText("Reporter's note: Rude"));
  EXPECT_TRUE(named("Change a forum name"));
  EXPECT_TRUE(named("Refresh"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  const auto nodes = ui_.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "page tab", "Reports (1)"));
  std::cout << "screenshot " << ui_.screenshot("forum_moderation.png") << "\n";

  // Dismiss by keyboard: Enter on the button, the note typed, Enter on the dialog's button.
  Gtk::Widget* dismiss = named("Dismiss");
  ASSERT_TRUE(dismiss);
  // Focus plus Enter proves that the button works without a pointer; a click would not.
  dismiss->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  confirmWith("Dismiss", "Not harassment");
  // Six reads are three for the first load and three for the reload after the dismissal. Waiting
  // for both keeps the next step from using a card that the reload is about to replace.
  ui_.pumpUntil([&] { return sent_.size() == 1 && reads_ == 6; });
  EXPECT_EQ(sent_[0], "close r1 dismissed - Not harassment");

  // The week's mute goes to the service with the shown name and seven days.
  ui_.pumpUntil([&] { return named("Restrict author") != nullptr; });
  // Looked up again after the reload instead of being kept from before it.
  auto* menuButton = dynamic_cast<Gtk::MenuButton*>(named("Restrict author"));
  ASSERT_TRUE(menuButton && menuButton->get_popup());
  Gtk::MenuItem* week = nullptr;
  // The popup is not opened: its entries are searched by label and the match is activated
  // directly, so the test needs no menu window on the display.
  for (Gtk::Widget* widget : menuButton->get_popup()->get_children())
    if (auto* item = dynamic_cast<Gtk::MenuItem*>(widget);
        item != nullptr && item->get_label() == "Mute for 7 days")
      week = item;
  ASSERT_TRUE(week);
  week->activate();
  // The dialog's title names the member, so the moderator sees who is affected before confirming.
  ui_.pumpUntil([&] { return ui_.findByText("Mute for 7 days: Ann") != nullptr; });
  confirmWith("Mute for 7 days", "");
  ui_.pumpUntil([&] { return sent_.size() == 2; });
  EXPECT_EQ(sent_[1], "restrict r1 Ann 604800");
}

TEST_F(ForumModerationScreenUiTest, AFailingActionGivesTheButtonsBackInTheDarkTheme) {
  // Set before open(), so the page is dark from its first drawing.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  restrictThrows_ = true;
  ForumModerationScreen& screen = open();
  ui_.pumpUntil([&] { return ui_.findByText("Reports (1)") != nullptr; });
  // Goes straight to the model, past the menu and the dialog, since only the result of the failure
  // matters here.
  screen.model().restrict(reports_[0], std::chrono::hours(24), "");
  ui_.pumpUntil([&] {
    auto* host = ui::SnackbarHost::of(screen);
    // The failure text is the last step to wait for; by then busy must be cleared and the buttons
    // must be usable again.
    return host != nullptr && host->currentText() == "That did not work. Please try again.";
  });
  EXPECT_FALSE(screen.model().state().busy);
  Gtk::Widget* dismiss = named("Dismiss");
  ASSERT_TRUE(dismiss);
  EXPECT_TRUE(dismiss->get_sensitive());
  EXPECT_EQ(reads_, 3) << "a failure does not reload";
  std::cout << "screenshot " << ui_.screenshot("forum_moderation_dark.png") << "\n";
}

TEST_F(ForumModerationScreenUiTest, LayoutOfTheReports) {
  open();
  // Waits for text from the card itself, so the audit measures a loaded report and not a page that
  // is still loading.
  ui_.pumpUntil([&] { return ui_.findByText("Reporter's note: Rude") != nullptr; });
  ui_.auditLayout();
}

TEST_F(ForumModerationScreenUiTest, LayoutOfAnEmptyQueue) {
  // Cleared before open(), because the load copies the list as it stands at that moment.
  reports_.clear();
  open();
  ui_.pumpUntil([&] { return ui_.findByText("No reports waiting for review") != nullptr; });
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
