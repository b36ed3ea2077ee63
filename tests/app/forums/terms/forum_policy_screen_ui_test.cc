// The forum terms screen under Xvfb: the terms as Markdown, the boxes that enable the button,
// a refused name by keyboard, the own e-mail prefix button, the acceptance that replaces the
// screen by the forums home, the rename-only mode that closes with true, what a screen reader
// reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/forums/terms/forum_policy_screen.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using namespace std::chrono_literals;

// Runs the real screen and model over canned dependencies that answer at once, so the tests cover
// the path from key press to service call and back to the navigator.
class ForumPolicyScreenUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void TearDown() override {
    // The theme setting belongs to the whole process, so a dark theme left on would carry over
    // into the next test. The default settings can be null when there is no display.
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  // Builds the screen, pushes it over an empty first page and waits until the interface settles.
  // There is no chat user here, so the prefill leaves the name field as the arguments set it.
  ForumPolicyScreen& open(ForumPolicyModel::Args args) {
    ForumPolicyModel::Dependencies deps;
    deps.forumUserId = []() -> async::Task<std::optional<std::string>> { co_return "jo"; };
    deps.acceptPolicy = [this](bool age, std::string name, bool nameOnly) -> async::Task<bool> {
      // Each acceptance becomes one string, for example "age|jo|full" or "-|New Name|name only",
      // so a single comparison covers all three arguments and the number of calls.
      accepted_.push_back(std::string(age ? "age" : "-") + "|" + name + "|" +
                          (nameOnly ? "name only" : "full"));
      co_return true;
    };
    deps.lastError = [] { return std::optional<std::string>(); };
    deps.chatUserId = []() -> async::Task<std::optional<std::string>> { co_return std::nullopt; };
    deps.chatUsername = [](std::string) -> async::Task<std::optional<std::string>> {
      co_return std::nullopt;
    };
    // The screen is a managed widget whose life depends on its parent, so do not count on the
    // returned reference after another screen has taken its place.
    auto* screen = Gtk::make_managed<ForumPolicyScreen>(
        std::make_unique<ForumPolicyModel>(std::move(args), std::move(deps)),
        "Before you take part, please read and accept these terms.\n\n1. **Age.** You must be 13 "
        "or older to use the Orvanta forum.\n",
        []() -> Gtk::Widget* {
          auto* home = Gtk::make_managed<Gtk::Label>("Forums home");
          home->set_name("forums-home");
          return home;
        });
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    ui_.show(*shell_);
    shell_->navigator().push(*screen, [this](const std::any& result) {
      // A close without a result is recorded as false, while returned_ stays empty until the
      // screen closes. A result of a type other than bool would make the cast throw.
      returned_ = result.has_value() && std::any_cast<bool>(result);
    });
    ui_.settle();
    return *screen;
  }

  // Looks for a control by the name a screen reader gets. Widgets that cannot take focus are
  // passed over, so a label with the same text does not match. Gives the first match, or null.
  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
  std::vector<std::string> accepted_;
  std::optional<bool> returned_;
};

TEST_F(ForumPolicyScreenUiTest, BoxesNameRulesAndAcceptanceByKeyboard) {
  ForumPolicyScreen& screen = open({.askAge = true});
  EXPECT_TRUE(ui_.findByText("Orvanta Forum Terms"));
  EXPECT_TRUE(ui_.findByText("Forum Terms of Use"));
  Gtk::Widget* submit = named("Accept and Continue to Forums");
  ASSERT_TRUE(submit);
  EXPECT_FALSE(submit->get_sensitive());

  // Ticking both boxes from the keyboard enables the button.
  Gtk::Widget* age = ui_.findByName("forum-age-box");
  Gtk::Widget* terms = ui_.findByName("forum-terms-box");
  ASSERT_TRUE(age && terms);
  // Space toggles the focused box, so focus has to be moved before each key press.
  age->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.settle();
  EXPECT_FALSE(submit->get_sensitive());
  terms->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.settle();
  EXPECT_TRUE(submit->get_sensitive());

  // A name starting with a digit is refused under the field on Enter, and nothing is sent.
  ui_.type(screen.nameField(), "1abc");
  ui_.pressKey(GDK_KEY_Return);
  // The name is checked in a task started by Enter, so the test waits for the message to appear
  // instead of assuming it is there at once.
  ui_.pumpUntil([&] {
    return ui_.findByText(
               "Start with a letter; use only letters, numbers, spaces, dots, dashes "
               "and underscores") != nullptr;
  });
  EXPECT_TRUE(accepted_.empty());
  // Checked while the error is showing, so the boxes, the prefix button and the refused field are
  // all covered.
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("forum_terms.png") << "\n";

  // The own short e-mail prefix is offered and accepted.
  Gtk::Widget* prefix = named("Use my email prefix: jo");
  ASSERT_TRUE(prefix);
  ui_.click(*prefix);
  ui_.settle();
  EXPECT_EQ(std::string(screen.nameField().get_text()), "jo");
  // The button goes away as soon as the field holds the prefix, since it would change nothing.
  EXPECT_FALSE(named("Use my email prefix: jo"));
  // The click was on the prefix button, so the field needs the focus again before Enter can submit
  // from it.
  screen.nameField().grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("forums-home") != nullptr; });
  // A single entry also confirms that the refused "1abc" never reached the service.
  EXPECT_EQ(accepted_, std::vector<std::string>{"age|jo|full"});
  // The two are the first page and the home. Had the home been pushed on top of the terms, the
  // depth would be 3.
  EXPECT_EQ(shell_->navigator().depth(), 2u) << "the home replaced the terms";
}

TEST_F(ForumPolicyScreenUiTest, RenameOnlyShowsTheNameAloneAndClosesWithTrue) {
  // Set before the screen opens, so that it is drawn dark from the start and the screenshot shows
  // that theme.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  ForumPolicyScreen& screen = open({.initialName = "Old Name", .renameOnly = true});
  EXPECT_TRUE(ui_.findByText("Forum Name"));
  EXPECT_FALSE(ui_.findByText("Forum Terms of Use"));
  EXPECT_FALSE(ui_.findByName("forum-terms-box"));
  Gtk::Widget* save = named("Save Forum Name");
  ASSERT_TRUE(save);
  // With no boxes to tick, the button is enabled from the start.
  EXPECT_TRUE(save->get_sensitive());
  EXPECT_EQ(std::string(screen.nameField().get_text()), "Old Name");
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("forum_rename_dark.png") << "\n";
  // Emptied first, so that the old name cannot end up as part of the new one.
  screen.nameField().set_text("");
  ui_.type(screen.nameField(), "New Name");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return returned_.has_value(); });
  EXPECT_TRUE(*returned_);
  // A rename carries no age confirmation, hence the "-".
  EXPECT_EQ(accepted_, std::vector<std::string>{"-|New Name|name only"});
}

TEST_F(ForumPolicyScreenUiTest, LayoutOfTheTerms) {
  // The age question is on, so the layout audit sees the form with both boxes.
  open({.askAge = true});
  ASSERT_TRUE(ui_.findByText("Forum Terms of Use"));
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
