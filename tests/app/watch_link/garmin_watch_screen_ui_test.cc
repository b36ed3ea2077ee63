// The watch link screen under Xvfb against a local stand-in of the watch-link service: the
// picker, an account without reports, link codes by keyboard, the pairing countdown to its
// expiry, a code that stays on its own account, removal, and what a screen reader reads.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <libsoup/soup.h>

#include <atomic>
#include <iostream>
#include <mutex>

#include "app/watch_link/garmin_watch_screen.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "tests/app/profile/unnamed_controls.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/card.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;
using namespace std::chrono_literals;

const char* const kAccounts = R"({"accounts": [
  {"custID": "g1", "label": "Chip A", "gender": "female", "reports": ["Hormone", "Skincare"],
   "devices": []},
  {"custID": "g2", "label": "Chip B", "reports": ["Histamine"], "devices": []},
  {"custID": "g3", "label": null, "reports": [], "devices": []}]})";

// The same login after its first genome left it.
const char* const kLaterAccounts = R"({"accounts": [
  {"custID": "g2", "label": "Chip B", "reports": ["Histamine"], "devices": []},
  {"custID": "g3", "label": null, "reports": [], "devices": []}]})";

void respond(SoupServerMessage* m, int status, std::string_view body) {
  soup_server_message_set_status(m, status, nullptr);
  soup_server_message_set_response(m, "application/json", SOUP_MEMORY_COPY, body.data(),
                                   body.size());
}

class GarminWatchScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }
  void SetUp() override {
    server_.handle("/v1/me/watch-accounts", [this](SoupServerMessage* m) {
      respond(m, 200, withoutFirst_ ? kLaterAccounts : kAccounts);
    });
    server_.handle("/v1/devices/pair/start", [](SoupServerMessage* m) {
      respond(m, 200, R"({"code": "ABCD2345", "expires_in": 3})");
    });
    server_.handle("/v1/devices/link/approve",
                   [](SoupServerMessage* m) { respond(m, 200, R"({"account": "Chip A"})"); });
    server_.start();
  }

  GarminWatchScreen* open(std::optional<std::string> custID) {
    auto* root = Gtk::make_managed<Gtk::Box>();
    shell_ = Gtk::make_managed<ui::Shell>(*root);
    shell_->snackbars().useTimers(snackbarTimers_);
    ui_.show(*shell_);
    auto* screen = Gtk::make_managed<GarminWatchScreen>(
        GarminService({.baseUrl = server_.url("/v1"),
                       .idToken = []() -> async::Task<std::string> { co_return "t"; },
                       .http = &http_}),
        std::move(custID), clock_, timers_);
    shell_->navigator().push(*screen);
    ui_.settle();
    return screen;
  }

  Gtk::Widget* named(const std::string& name) {
    for (Gtk::Widget* widget : ui_.findAll({})) {
      if (widget->get_can_focus() && ui::accessibleName(*widget) == name)
        return widget;
    }
    return nullptr;
  }

  int requests(const std::string& path) { return server_.requestCount(path); }

  void askForACode() {
    open(std::nullopt);
    ui_.pumpUntil([&] { return ui_.findByName("watch-get-code") != nullptr; });
    ui_.settle();
    ui_.click(*ui_.findByName("watch-get-code"));
    ui_.pumpUntil([&] { return ui_.findByText("ABCD 2345") != nullptr; });
  }

  std::atomic<bool> withoutFirst_ = false;
  testing::SoupTestServer server_;
  http::Client http_;
  async::FakeClock clock_;
  async::FakeTimers timers_;
  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers_;
  test::UiHarness ui_;
  ui::Shell* shell_ = nullptr;
};

TEST_F(GarminWatchScreenTest, PickerLinkCodesAndThePairingCountdown) {
  GarminWatchScreen* screen = open(std::nullopt);
  ui_.pumpUntil([&] { return ui_.findByText("Which DNA should your watch use?") != nullptr; });
  ui_.settle();
  // The most reports win the first choice; a screen reader reads the rows by name.
  EXPECT_EQ(screen->model().state().selected, "g1");
  EXPECT_NE(named("Chip A \u00b7 female, Hormone, Skincare"), nullptr);
  EXPECT_NE(named("DNA account, No reports the watch can use yet"), nullptr);
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("watch_link.png") << "\n";

  // Codes that are not four digits never reach the service; " 1234 " does, trimmed.
  Gtk::Widget* field = ui_.findByName("watch-link-code");
  ASSERT_NE(field, nullptr);
  for (const char* typed : {"123", "12a4"}) {
    dynamic_cast<Gtk::Entry*>(field)->set_text("");
    ui_.type(*field, typed);
    ui_.pressKey(GDK_KEY_Return);
    ui_.settle();
    EXPECT_EQ(ui::SnackbarHost::of(*screen)->currentText(),
              "Enter the 4-digit code shown on your watch.");
  }
  EXPECT_EQ(requests("/v1/devices/link/approve"), 0);
  // The field holds four characters; blanks around a pasted code are trimmed before sending.
  screen->model().setLinkCode(" 1234 ");
  screen->model().approveLink("g1");
  ui_.pumpUntil([&] { return requests("/v1/devices/link/approve") == 1; });
  std::string body;
  for (const auto& request : server_.received()) {
    if (request.path == "/v1/devices/link/approve")
      body = request.body;
  }
  EXPECT_EQ(body, R"({"custID":"g1","code":"1234"})");

  // A pairing code counts down to its expiry, then offers a new one.
  ui_.pumpUntil([&] {
    return !screen->model().state().approving && ui_.findByName("watch-get-code") != nullptr;
  });
  ui_.settle();
  ui_.findByName("watch-get-code")->grab_focus();
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByText("ABCD 2345") != nullptr; });
  EXPECT_NE(ui_.findByText("Expires in 0:03 \u00b7 works once"), nullptr);
  EXPECT_EQ(testing::unnamedControls(ui_), std::vector<std::string>{});
  std::cout << "screenshot " << ui_.screenshot("watch_link_code.png") << "\n";
  clock_.advance(1s);
  timers_.advance(1s);
  ui_.pumpUntil([&] { return ui_.findByText("Expires in 0:02 \u00b7 works once") != nullptr; });
  clock_.advance(2s);
  timers_.advance(1s);
  ui_.pumpUntil([&] { return ui_.findByText("This code has expired") != nullptr; });
  EXPECT_NE(ui_.findByText("Get a new code", Role::button), nullptr);

  // While a code is shown the picker is locked; the code stays on its own account.
  screen->model().select("g2");
  EXPECT_EQ(screen->model().state().selected, "g1");
  ASSERT_NE(ui_.findByText("Done", Role::button), nullptr);

  // The list read again without that account: the next account's card shows no one else's code.
  withoutFirst_ = true;
  screen->model().retry();
  ui_.pumpUntil(
      [&] { return !screen->model().state().loading && screen->model().state().selected == "g2"; });
  ui_.settle();
  EXPECT_TRUE(screen->model().state().code) << "still the first account's";
  EXPECT_EQ(ui_.findByText("ABCD 2345"), nullptr);
  EXPECT_EQ(ui_.findByText("Done", Role::button), nullptr);
  Gtk::Widget* getCode = ui_.findByName("watch-get-code");
  ASSERT_NE(getCode, nullptr);
  EXPECT_TRUE(getCode->get_sensitive());
  screen->model().finishPairing();
  ui_.pumpUntil([&] { return !screen->model().state().code; });
}

// The code button reached by Tab from the top of the page and pressed with Return or Space, or
// clicked: each asks for a code and shows it.
TEST_F(GarminWatchScreenTest, TheCodeButtonIsReachedByTabAndPressed) {
  const struct {
    const char* way;
    guint key;  // 0: a click
  } kWays[] = {{"Return", GDK_KEY_Return}, {"Space", GDK_KEY_space}, {"click", 0}};
  int asked = 0;
  for (const auto& way : kWays) {
    GarminWatchScreen* screen = open(std::nullopt);
    ui_.pumpUntil([&] { return ui_.findByName("watch-get-code") != nullptr; });
    ui_.settle();
    Gtk::Widget* button = ui_.findByName("watch-get-code");
    if (way.key != 0) {
      named("Chip A \u00b7 female, Hormone, Skincare")->grab_focus();
      for (int i = 0; i < 12 && !button->has_focus(); ++i)
        ui_.pressKey(GDK_KEY_Tab);
      ASSERT_TRUE(button->has_focus()) << way.way;
      ui_.pressKey(way.key);
    } else {
      ui_.click(*button);
    }
    ++asked;
    ui_.pumpUntil([&] { return ui_.findByText("ABCD 2345") != nullptr; });
    EXPECT_EQ(requests("/v1/devices/pair/start"), asked) << way.way;
    EXPECT_EQ(screen->model().state().codeFor, "g1") << way.way;
  }
}

TEST_F(GarminWatchScreenTest, OpenedForAGenomeWithoutReports) {
  GarminWatchScreen* screen = open(std::string("g3"));
  ui_.pumpUntil([&] { return !screen->model().state().loading; });
  ui_.settle();
  EXPECT_EQ(ui_.findByText("Which DNA should your watch use?"), nullptr);
  EXPECT_NE(ui_.findByText("This account has no reports the watch can use yet. The watch works "
                           "with the Hormone, Histamine, Pinnacor and Skincare panels."),
            nullptr);
  EXPECT_EQ(ui_.findByName("watch-link-code"), nullptr);
  Gtk::Widget* button = ui_.findByName("watch-get-code");
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->get_sensitive());
  // It looks disabled too: its text is drawn grey, not in the teal of a button that acts.
  Gtk::Widget* text = ui_.findByText("Or get a code to type on the watch");
  ASSERT_NE(text, nullptr);
  const Gdk::RGBA drawn = text->get_style_context()->get_color(text->get_state_flags());
  EXPECT_GT(drawn.get_red(), 0.3) << "teal has no red";
  std::cout << "screenshot " << ui_.screenshot("watch_link_no_reports.png") << "\n";
}

TEST_F(GarminWatchScreenTest, LayoutOfThePicker) {
  open(std::nullopt);
  ui_.pumpUntil([&] { return ui_.findByText("Which DNA should your watch use?") != nullptr; });
  ui_.auditLayout();
  // At 360 px the link row narrows too: its card keeps the column's 16-pixel margin on the right.
  ASSERT_TRUE(ui_.resize(360, 720));
  Gtk::Widget* card = nullptr;  // the account's card, around the link panel's
  for (Gtk::Widget* w = named("Approve for Chip A"); w; w = w->get_parent()) {
    if (dynamic_cast<ui::Card*>(w))
      card = w;
  }
  ASSERT_NE(card, nullptr);
  int right = 0;
  int top = 0;
  ASSERT_TRUE(
      card->translate_coordinates(ui_.window(), card->get_allocated_width(), 0, right, top));
  EXPECT_LE(right, 360 - 16) << "the card is cut at the window's edge";
}

TEST_F(GarminWatchScreenTest, LayoutOfAPairingCode) {
  askForACode();
  ui_.auditLayout();
}

TEST_F(GarminWatchScreenTest, LayoutOfAnExpiredCode) {
  askForACode();
  clock_.advance(3s);
  timers_.advance(1s);
  ui_.pumpUntil([&] { return ui_.findByText("This code has expired") != nullptr; });
  ui_.auditLayout();
}

}  // namespace
}  // namespace ov
