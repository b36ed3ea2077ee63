#include "app/legacy_reports/in_app_web_page.h"

#include <glibmm/main.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/legacy_reports/legacy_links_scaffold.h"
#include "tests/support/scripted_launcher.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "ui/navigator.h"
#include "ui/shell.h"

namespace ov {
namespace {

using test::UiHarness;

// A desktop whose browser opens nothing; records what it was asked.
class FailingBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser.launches = false;
    server.handle("/report", [](SoupServerMessage* message) {
      const std::string html =
          "<html><head><title>Older report</title><style>html,body{margin:0;height:100%}"
          "a{display:block;width:100%;height:100%;background:#123456}</style></head>"
          "<body><a href='https://elsewhere.example/next'>next</a></body></html>";
      soup_server_message_set_status(message, 200, nullptr);
      soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, html.data(),
                                       html.size());
    });
    server.handle("/moving", [this](SoupServerMessage* message) {
      // Somewhere else on this machine: another host name is another origin.
      const std::string to = "http://localhost:" + std::to_string(server.port()) + "/report";
      soup_server_message_set_redirect(message, 302, to.c_str());
    });
    server.handle("/refreshing", [](SoupServerMessage* message) {
      const std::string html =
          "<html><head><title>Moving</title>"
          "<meta http-equiv='refresh' content='0;url=orvanta-evil://take?session=1'></head></html>";
      soup_server_message_set_status(message, 200, nullptr);
      soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, html.data(),
                                       html.size());
    });
    server.start();
  }
  test::ScriptedLauncher browser;
  std::vector<std::string>& calls = browser.calls;
  testing::SoupTestServer server;
  UiHarness ui;
};

TEST_F(FailingBrowserTest, AddressOpensInTheInAppWebPage) {
  const std::string url = server.url("/report");
  auto* scaffold = Gtk::manage(new LegacyLinksScaffold(
      {"Reports", {LegacyLinkSection::upload({{"Report", LegacyLinkKind::pdf, url, {}}})}},
      browser.launcher, inAppWebPages(browser.launcher)));
  auto* shell = Gtk::manage(new ui::Shell(*scaffold));
  ui.show(*shell);
  ASSERT_TRUE(ui.click(*ui.findByText("Report")));

  InAppWebPage* page = nullptr;
  ui.pumpUntil([&] {
    page = dynamic_cast<InAppWebPage*>(shell->navigator().top());
    return page != nullptr;
  });
  EXPECT_EQ(calls, (std::vector<std::string>{"canLaunch " + url, "launch " + url}));
  ui.pumpUntil([&] { return page->view().title() == "Older report"; });
  EXPECT_NE(ui.findByText(url), nullptr) << "the address heads the page";
  EXPECT_FALSE(shell->snackbars().showing());

  // A link inside the page is the browser's, not the page's. The click goes where the link is
  // drawn (in its own colour), once it is.
  ui.pumpUntil([&] {
    Gtk::Widget& view = page->view();
    int x = 0, y = 0;
    view.translate_coordinates(ui.window(), view.get_allocated_width() / 2,
                               view.get_allocated_height() / 2, x, y);
    return ui.coloursIn(x, y, x + 1, y + 1) == std::set<std::uint32_t>{0x123456};
  });
  ASSERT_TRUE(ui.click(page->view()));
  ui.pumpUntil([&] { return calls.size() == 3; });
  EXPECT_EQ(calls[2], "launch https://elsewhere.example/next");
  EXPECT_EQ(page->view().uri(), url);
}

TEST_F(FailingBrowserTest, AutomaticNavigationAwayFromThePageGoesToTheLauncherNotTheView) {
  const std::string away = "http://localhost:" + std::to_string(server.port()) + "/report";
  const std::pair<std::string, std::string> cases[] = {
      {"/moving", away},
      {"/refreshing", "orvanta-evil://take?session=1"},
  };
  for (const auto& [path, target] : cases) {
    calls.clear();
    const std::string url = server.url(path);
    auto* page = Gtk::manage(new InAppWebPage(url, browser.launcher));
    int loads = 0;
    page->view().signal_loaded().connect([&loads](bool) { ++loads; });
    auto* shell = Gtk::manage(new ui::Shell(*page));
    ui.show(*shell);
    // Handed off, and the view's load ended (a redirect's after the hand-off, a refresh's before
    // it): there is nothing more for the view to follow.
    ui.pumpUntil([&] { return !calls.empty() && loads > 0; });
    EXPECT_EQ(calls, std::vector<std::string>{"launch " + target}) << path;
    EXPECT_NE(page->view().title(), "Older report") << path << ": followed in the view";
    EXPECT_NE(ui.findByText(url), nullptr) << "the page still names the address it was given";
  }
}

}  // namespace
}  // namespace ov
