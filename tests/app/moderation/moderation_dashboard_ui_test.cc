// The moderation dashboard under Xvfb against a fake back end: events as cards opened by
// keyboard, the action dialog whose "Execute" waits for a choice, access denied for others, what
// a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <iostream>

#include "app/moderation/dashboard/moderation_dashboard_screen.h"
#include "platform/async/fake_clock.h"
#include "platform/crypto/base64.h"
#include "tests/app/group_chat/fake_graphql.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using json::Json;
using testing::FakeGraphQL;
using namespace std::chrono_literals;

class ModerationDashboardUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  void SetUp() override {
    api_.answer = [this](const cloud::GraphQLRequest& request) {
      if (request.document.find("listModerationEvents(") != std::string::npos)
        return FakeGraphQL::data({{"listModerationEvents", {{"items", events_}}}});
      if (request.document.find("updateModerationEvent(") != std::string::npos) {
        updates_.push_back(request.variables["input"]);
        return FakeGraphQL::data({{"updateModerationEvent", request.variables["input"]}});
      }
      return FakeGraphQL::failure({"unexpected"});
    };
  }

  void open(bool admin) {
    groups_ = admin ? R"({"cognito:groups":["admins"]})" : R"({"cognito:groups":[]})";
    ModerationDashboardModel::Dependencies deps;
    deps.moderation = &moderation_;
    deps.userEmail = []() -> async::Task<std::optional<std::string>> { co_return "boss@x.org"; };
    deps.groupName = [](std::string) -> async::Task<std::optional<std::string>> {
      co_return "General";
    };
    deps.deleteMessage = [](std::string) -> async::Task<MessageDeletion> {
      co_return MessageDeletion::deleted;
    };
    auto* screen = Gtk::make_managed<ModerationDashboardScreen>(std::move(deps), nullptr);
    shell_ = Gtk::make_managed<ui::Shell>(*Gtk::make_managed<Gtk::Box>());
    ui_.show(*shell_);
    shell_->navigator().push(*screen);
    ui_.settle();
  }

  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({}))
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    return nullptr;
  }

  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
  FakeGraphQL api_;
  async::FakeClock clock_;
  std::string groups_;
  std::vector<Json> events_ = {{{"id", "e1"},
                                {"messageId", "m1"},
                                {"groupId", "g1"},
                                {"userId", "abcdefghijkl@example.com"},
                                {"reportedBy", "r@example.com"},
                                {"eventType", "user_flag"},
                                {"category", "abuse"},
                                {"severity", "high"},
                                {"decryptedContent", "You fool"},
                                {"reviewStatus", "pending"},
                                {"createdAt", "2023-11-14T22:00:00.000Z"}}};
  std::vector<Json> updates_;
  ModerationService moderation_{
      {api_.sender(),
       [this]() -> async::Task<cloud::AuthSession> {
         co_return cloud::AuthSession{
             true, "a",
             "h." + crypto::base64UrlEncode(crypto::asBytes(groups_), crypto::Padding::omit) +
                 ".s"};
       },
       &clock_}};
};

TEST_F(ModerationDashboardUiTest, ACardOpenedByKeyboardTakesAnActionOnceChosen) {
  open(true);
  const std::string header = "User: abcdefghij...@example.com, Abuse, High, Pending, closed";
  ui_.pumpUntil([&] { return named(header) != nullptr; });
  EXPECT_TRUE(ui_.findByText("Group: General"));
  EXPECT_TRUE(named("Refresh"));
  EXPECT_TRUE(named("Filter"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  named(header)->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByText("Message Content:") != nullptr; });
  EXPECT_TRUE(ui_.findByText("You fool"));
  Gtk::Widget* takeAction = named("Take Action");
  ASSERT_TRUE(takeAction);
  EXPECT_TRUE(named("Dismiss"));
  EXPECT_TRUE(named("Delete Message"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("moderation_dashboard.png") << "\n";

  takeAction->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("action-dialog") != nullptr; });
  Gtk::Widget* execute = ui_.findByText("Execute", test::Role::button);
  ASSERT_TRUE(execute);
  EXPECT_FALSE(execute->get_sensitive());
  auto* choice = ui_.findFirst<Gtk::ComboBoxText>();
  ASSERT_TRUE(choice);
  choice->set_active(1);  // "Mute 1 Hour"
  ui_.settle();
  EXPECT_TRUE(execute->get_sensitive());
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  ui_.click(*execute);
  ui_.pumpUntil([&] { return !updates_.empty(); });
  EXPECT_EQ(updates_[0]["actionTaken"], "mute_1h");
  EXPECT_EQ(updates_[0]["reviewedBy"], "boss@x.org");

  // A dashboard made in the dark theme takes its colours.
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  updates_.clear();
  open(true);
  ui_.pumpUntil([&] { return named(header) != nullptr; });
  named(header)->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByText("Message Content:") != nullptr; });
  std::cout << "screenshot " << ui_.screenshot("moderation_dashboard_dark.png") << "\n";
}

TEST_F(ModerationDashboardUiTest, OthersSeeAccessDenied) {
  open(false);
  ui_.pumpUntil([&] { return ui_.findByText("Access Denied") != nullptr; });
  EXPECT_TRUE(ui_.findByText("Admin privileges required"));
  EXPECT_FALSE(named("Filter"));
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
}

TEST_F(ModerationDashboardUiTest, LayoutOfTheDashboardWithACardOpen) {
  open(true);
  const std::string header = "User: abcdefghij...@example.com, Abuse, High, Pending, closed";
  ui_.pumpUntil([&] { return named(header) != nullptr; });
  named(header)->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByText("Message Content:") != nullptr; });
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
