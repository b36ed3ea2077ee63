#include "app/legacy_reports/legacy_links_scaffold.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/fake_timers.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/ui_harness.h"
#include "ui/shell.h"

namespace ov {
namespace {

using test::UiHarness;

class LegacyLinksScaffoldTest : public ::testing::Test {
 protected:
  void open(LegacyLinksPage page, InAppBrowser inApp = {}) {
    scaffold = Gtk::manage(new LegacyLinksScaffold(std::move(page), launcher.launcher, inApp));
    shell = Gtk::manage(new ui::Shell(*scaffold));
    shell->snackbars().useTimers(snackbarTimers);
    ui.show(*shell);
  }
  bool tap(const std::string& label) {
    Gtk::Widget* widget = ui.findByText(label);
    return widget != nullptr && ui.click(*widget);
  }
  void messageIs(const std::string& text, const char* file = __builtin_FILE(),
                 int line = __builtin_LINE()) {
    ui.pumpUntil([&] { return shell->snackbars().currentText() == text; }, file, line);
  }

  test::ScriptedLauncher launcher;
  // A message stays until the test moves its time on, so it is read however busy the machine is.
  async::FakeTimers snackbarTimers;
  UiHarness ui;
  LegacyLinksScaffold* scaffold = nullptr;
  ui::Shell* shell = nullptr;
};

TEST_F(LegacyLinksScaffoldTest, EmptySectionsLeaveTheNotice) {
  open({"Celiac Reports", {LegacyLinkSection::upload({})}});
  EXPECT_NE(ui.findByText("No reports are available for this account yet."), nullptr);
  EXPECT_EQ(ui.findByText("Your DNA upload"), nullptr);
}

TEST_F(LegacyLinksScaffoldTest, LinkOpensInTheBrowserAndActionRunsInside) {
  int actions = 0;
  open({"Reports",
        {LegacyLinkSection::upload(
            {{"Celiac Report", LegacyLinkKind::pdf, "https://store.example/r.pdf", {}},
             {"Inside", LegacyLinkKind::list, std::nullopt, [&](Gtk::Widget&) { ++actions; }}})}});
  EXPECT_NE(ui.findByName("link-external"), nullptr);
  EXPECT_NE(ui.findByName("link-internal"), nullptr);
  ASSERT_TRUE(tap("Celiac Report"));
  ui.pumpUntil([&] { return launcher.calls.size() == 2; });
  EXPECT_EQ(launcher.calls, (std::vector<std::string>{"canLaunch https://store.example/r.pdf",
                                                      "launch https://store.example/r.pdf"}));
  ASSERT_TRUE(tap("Inside"));
  ui.pumpUntil([&] { return actions == 1; });
  EXPECT_FALSE(shell->snackbars().showing());
}

TEST_F(LegacyLinksScaffoldTest, FallsBackToTheInAppBrowserThenTellsTheUser) {
  const std::string url = "https://site.example/page";
  const LegacyLinksPage page{"Reports",
                             {LegacyLinkSection::wgs({{"Page", LegacyLinkKind::table, url, {}}})}};
  launcher.launches = false;
  std::vector<std::string> inApp;
  open(page, [&](Gtk::Widget&, std::string address) -> async::Task<bool> {
    inApp.push_back(address);
    co_return true;
  });
  ASSERT_TRUE(tap("Page"));
  ui.pumpUntil([&] { return inApp.size() == 1; });
  ui.settle();
  EXPECT_FALSE(shell->snackbars().showing());

  // Without an in-app browser the user is told.
  open(page);
  ASSERT_TRUE(tap("Page"));
  messageIs("Unable to open the URL: " + url);
}

TEST_F(LegacyLinksScaffoldTest, AddressesThePlatformCannotHandleAreNotOpened) {
  launcher.canLaunch = false;
  open({"Reports",
        {LegacyLinkSection::upload({{"Web", LegacyLinkKind::pdf, "https://x.example/a", {}},
                                    {"File", LegacyLinkKind::pdf, "file:///etc/passwd", {}}})}});
  ASSERT_TRUE(tap("Web"));
  messageIs("Cannot handle the URL: https://x.example/a");
  shell->snackbars().clear();
  launcher.calls.clear();
  launcher.canLaunch = true;
  ASSERT_TRUE(tap("File"));
  messageIs("Cannot handle the URL: file:///etc/passwd");
  EXPECT_TRUE(launcher.calls.empty()) << "never handed to the desktop";
}

}  // namespace
}  // namespace ov
