#include "ui/html_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/lazy_library/lazy_library.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "tests/ui/elf_needed.h"

namespace ov::ui {
namespace {

using test::UiHarness;

TEST(HtmlViewTest, FollowsOnlyWhatItWasAskedToLoad) {
  const std::tuple<NavigationCause, bool, bool> cases[] = {
      {NavigationCause::other, false, true},        {NavigationCause::reload, false, true},
      {NavigationCause::linkClicked, false, false}, {NavigationCause::formSubmitted, false, false},
      {NavigationCause::backForward, false, false}, {NavigationCause::other, true, false},
      {NavigationCause::linkClicked, true, false},
  };
  for (const auto& [cause, newWindow, follows] : cases) {
    EXPECT_EQ(followsInView(cause, newWindow), follows)
        << static_cast<int>(cause) << " " << newWindow;
  }
}

TEST(HtmlViewTest, AutomaticNavigationsStayOnTheFirstOrigin) {
  using enum NavigationCause;
  const std::string first = "https://reports.example/a/report.html";
  const std::tuple<NavigationCause, bool, const char*, bool> cases[] = {
      {other, false, "https://reports.example/b?x=1", true},
      {reload, false, "https://reports.example/a/report.html", true},
      {other, false, "HTTPS://REPORTS.EXAMPLE:443/c", true},
      {other, false, "http://reports.example/b", false},
      {other, false, "https://reports.example.evil.example/b", false},
      {other, false, "https://reports.example:8443/b", false},
      {other, false, "orvanta-evil://steal?x", false},
      {other, false, "mailto:someone@example.com", false},
      {other, false, "file:///etc/passwd", false},
      {other, false, "data:text/html,hi", false},
      {linkClicked, false, "https://reports.example/b", false},
      {other, true, "https://reports.example/b", false},
  };
  for (const auto& [cause, newWindow, target, stays] : cases) {
    EXPECT_EQ(staysInView(cause, newWindow, target, first), stays) << target;
  }
  EXPECT_TRUE(staysInView(other, false, "about:blank", "about:blank"));
  EXPECT_FALSE(staysInView(other, false, "https://x.example/", "about:blank"));
}

void serve(testing::SoupTestServer& server, const std::string& path, std::string html) {
  server.handle(path, [html](SoupServerMessage* message) {
    soup_server_message_set_status(message, 200, nullptr);
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY,
                                     html.data(), html.size());
  });
}

// Colours the test pages paint their links in: a link shown in one of them at the view's centre is
// laid out and drawn there, ready for a click or a key.
constexpr std::uint32_t kLinkColour = 0x123456;
constexpr std::uint32_t kFocusedLinkColour = 0x654321;
const std::string kLinkStyle =
    "<style>html,body{margin:0;height:100%}"
    "a{display:block;width:100%;height:100%;background:#123456;outline:none}"
    "a:focus{background:#654321}</style>";

class HtmlViewPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view = Gtk::manage(new HtmlView());
    view->signal_loaded().connect([this](bool ok) { loads.push_back(ok); });
    view->setNavigateHandler([this](const std::string& uri) { handedOff.push_back(uri); });
    ui.show(*view);
  }
  void loaded(std::size_t count, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    ui.pumpUntil([&] { return loads.size() >= count; }, file, line);
  }
  bool centreShows(std::uint32_t colour) {
    int x = 0, y = 0;
    view->translate_coordinates(ui.window(), view->get_allocated_width() / 2,
                                view->get_allocated_height() / 2, x, y);
    return ui.coloursIn(x, y, x + 1, y + 1) == std::set<std::uint32_t>{colour};
  }

  UiHarness ui{800, 600};
  HtmlView* view = nullptr;
  std::vector<bool> loads;
  std::vector<std::string> handedOff;
};

TEST_F(HtmlViewPageTest, ShowsAWebAddressWithScriptsOff) {
  testing::SoupTestServer server;
  // The script would rename the page if it ran.
  serve(server, "/page",
        "<html><head><title>Older report</title></head><body>"
        "<script>document.title = 'scripted';</script><p>Report</p></body></html>");
  server.start();
  EXPECT_FALSE(view->javascriptEnabled());
  view->loadUri(server.url("/page"));
  loaded(1);
  EXPECT_TRUE(loads[0]);
  // A script would have renamed the page by the time it finished loading.
  ui.pumpUntil([&] { return !view->title().empty(); });
  EXPECT_EQ(view->title(), "Older report");
  EXPECT_EQ(view->uri(), server.url("/page"));
  EXPECT_EQ(server.requestCount("/page"), 1);
}

TEST_F(HtmlViewPageTest, LinksGoToTheBrowserAndThePageStays) {
  testing::SoupTestServer server;
  serve(server, "/page",
        "<html><head><title>Links</title>" + kLinkStyle +
            "</head><body><a href='/next'>next</a></body></html>");
  serve(server, "/next", "<html><head><title>Next</title></head></html>");
  server.start();
  view->loadUri(server.url("/page"));
  loaded(1);
  // The click goes where the link is drawn.
  ui.pumpUntil([&] { return centreShows(kLinkColour); });
  ASSERT_TRUE(ui.click(*view));
  ui.pumpUntil([&] { return !handedOff.empty(); });
  EXPECT_EQ(handedOff, std::vector<std::string>{server.url("/next")});
  ui.pump(std::chrono::milliseconds(200));
  EXPECT_EQ(view->uri(), server.url("/page"));
  EXPECT_EQ(server.requestCount("/next"), 0);
}

TEST_F(HtmlViewPageTest, KeyboardFollowsALinkThroughTheHandlerAndTheTitleNamesThePage) {
  testing::SoupTestServer server;
  serve(server, "/page",
        "<html><head><title>Older report</title>" + kLinkStyle +
            "</head><body><a href='/next'>next</a></body></html>");
  server.start();
  view->loadUri(server.url("/page"));
  loaded(1);
  ui.pumpUntil([&] {
    const auto nodes = ui.accessibleNodes();
    return std::any_of(nodes.begin(), nodes.end(),
                       [](const auto& node) { return node.name == "Older report"; });
  });
  // Each key goes once the page shows what the one before it did: drawn, then the link focused.
  ui.pumpUntil([&] { return centreShows(kLinkColour); });
  view->get_child()->grab_focus();
  ui.pressKey(GDK_KEY_Tab);
  ui.pumpUntil([&] { return centreShows(kFocusedLinkColour); });
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return !handedOff.empty(); });
  EXPECT_EQ(handedOff, std::vector<std::string>{server.url("/next")});
}

TEST_F(HtmlViewPageTest, RedirectsAndMetaRefreshesLeaveTheOriginOnlyThroughTheHandler) {
  testing::SoupTestServer server;
  serve(server, "/landing", "<html><head><title>Landing</title></head></html>");
  auto redirect = [&server](const std::string& path, std::function<std::string()> to) {
    server.handle(path, [to](SoupServerMessage* m) {
      soup_server_message_set_redirect(m, 302, to().c_str());
    });
  };
  auto refresh = [&server](const std::string& path, const std::string& to) {
    serve(server, path,
          "<html><head><title>Refresh</title><meta http-equiv='refresh' content='0;url=" + to +
              "'></head><body>moving</body></html>");
  };
  // Another port is another origin: "localhost" names the same machine by another host.
  redirect("/redirect-same", [&server] { return server.url("/landing"); });
  redirect("/redirect-away",
           [&server] { return "http://localhost:" + std::to_string(server.port()) + "/landing"; });
  redirect("/redirect-scheme", [] { return std::string("orvanta-evil://redirected"); });
  refresh("/refresh-same", "/landing");
  refresh("/refresh-scheme", "orvanta-evil://refreshed?token=1");
  refresh("/refresh-mail", "mailto:someone@example.com");
  server.start();
  const std::string away = "http://localhost:" + std::to_string(server.port()) + "/landing";

  struct Case {
    const char* path;
    const char* shownPath;  // where the view ends up; nullptr: it stays on `path`
    std::string handedOff;  // what goes to the browser's rules; empty: nothing
  };
  const Case cases[] = {
      {"/redirect-same", "/landing", ""},
      {"/redirect-away", nullptr, away},
      {"/redirect-scheme", nullptr, "orvanta-evil://redirected"},
      {"/refresh-same", "/landing", ""},
      {"/refresh-scheme", nullptr, "orvanta-evil://refreshed?token=1"},
      {"/refresh-mail", nullptr, "mailto:someone@example.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    handedOff.clear();
    const int landed = server.requestCount("/landing");
    const std::size_t before = loads.size();
    view->loadUri(server.url(c.path));
    if (c.handedOff.empty()) {
      ui.pumpUntil([&] {
        return server.requestCount("/landing") > landed && view->uri() == server.url(c.shownPath) &&
               view->title() == "Landing";
      });
    } else {
      // Handed off, and the view's load ended (a redirect's after the hand-off, a refresh's
      // before it): there is nothing more for the view to follow.
      ui.pumpUntil([&] { return !handedOff.empty() && loads.size() > before; });
      EXPECT_EQ(handedOff, std::vector<std::string>{c.handedOff});
      EXPECT_EQ(server.requestCount("/landing"), landed) << "followed in the view";
    }
  }
}

TEST_F(HtmlViewPageTest, OnlyWebAddressesAreLoaded) {
  for (const char* address : {"file:///etc/passwd", "data:text/html,<title>x</title>",
                              "FILE:///etc/hosts", "javascript:alert(1)", "not an address"}) {
    EXPECT_THROW(view->loadUri(address), std::invalid_argument) << address;
  }
  ui.pump(std::chrono::milliseconds(200));
  EXPECT_TRUE(loads.empty());
}

TEST_F(HtmlViewPageTest, UnreachableAddressReportsAFailedLoad) {
  std::string address;
  {
    testing::SoupTestServer closed;
    closed.start();
    address = closed.url("/gone");
  }
  view->loadUri(address);
  loaded(1);
  EXPECT_FALSE(loads[0]);
}

TEST_F(HtmlViewPageTest, ShowsHtmlText) {
  view->loadHtml("<html><head><title>Inline</title></head><body>x</body></html>");
  loaded(1);
  EXPECT_TRUE(loads[0]);
  ui.pumpUntil([&] { return view->title() == "Inline"; });
}

bool mapped(const std::string& library) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find(library) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(HtmlViewPageTest, WebKitComesWithTheViewNotWithTheProgram) {
  for (const auto& needed : test::elfNeeded("/proc/self/exe")) {
    EXPECT_EQ(needed.find("webkit"), std::string::npos) << needed;
  }
  EXPECT_TRUE(mapped(kHtmlEngineLibrary));
  EXPECT_TRUE(mapped("libwebkit2gtk"));
}

// Views made while the web view's library cannot be loaded from `library`.
class HtmlViewWithoutLibraryTest : public ::testing::TestWithParam<const char*> {
 protected:
  HtmlViewWithoutLibraryTest() { lazy::setLibraryFileForTesting(kHtmlEngineLibrary, GetParam()); }
  ~HtmlViewWithoutLibraryTest() override { lazy::setLibraryFileForTesting(kHtmlEngineLibrary, {}); }
  UiHarness ui;
};

TEST_P(HtmlViewWithoutLibraryTest, SaysSoAndEveryLoadFails) {
  auto* view = Gtk::manage(new HtmlView());
  std::vector<bool> loads;
  view->signal_loaded().connect([&](bool ok) { loads.push_back(ok); });
  ui.show(*view);
  EXPECT_NE(ui.findByText("This page cannot be shown"), nullptr);
  EXPECT_TRUE(ui.auditLayout().empty());
  view->loadUri("https://reports.example/a.html");
  EXPECT_THROW(view->loadUri("file:///etc/passwd"), std::invalid_argument);
  view->loadHtml("<title>x</title>");
  ui.pumpUntil([&] { return loads.size() >= 2; });
  EXPECT_EQ(loads, (std::vector<bool>{false, false}));
  EXPECT_EQ(view->title(), "");
  EXPECT_EQ(view->uri(), "");
  EXPECT_FALSE(view->isLoading());
  EXPECT_FALSE(view->javascriptEnabled());
}

// A library that is not there, and one without the entry.
INSTANTIATE_TEST_SUITE_P(Libraries, HtmlViewWithoutLibraryTest,
                         ::testing::Values("/nonexistent/liborvanta_html_view.so", "libm.so.6"));

}  // namespace
}  // namespace ov::ui
