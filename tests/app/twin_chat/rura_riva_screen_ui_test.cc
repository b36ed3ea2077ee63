// The report chat screen under Xvfb against a local stand-in of the chat service: the consent
// page by keyboard, a streamed answer with citation chips and its sheet, the report it opens,
// the drawer of narrow windows, what a screen reader reads, and the dark theme.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "app/l10n/localization_scope.h"
#include "app/twin_chat/chat_composer.h"
#include "app/twin_chat/chat_message_list.h"
#include "app/twin_chat/chat_session_list.h"
#include "app/twin_chat/rura_riva_screen.h"
#include "platform/async/fake_clock.h"
#include "platform/async/fake_timers.h"
#include "platform/prefs/async_preferences.h"
#include "tests/app/almanix/almanix_ui_context.h"
#include "tests/app/twin_chat/chat_test_answers.h"
#include "tests/support/layout_audit.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/soup_test_server.h"
#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/palette.h"
#include "ui/shell.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;
using testing::respond;
using namespace std::chrono_literals;

const char* const kConsent =
    R"({"version": "v1", "title": "Before you chat", "intro": "Only your reports.",
        "checkbox": "I accept these terms", "points": [{"heading": "Education", "body": "Not advice."}]})";

// A palette colour as the screen draws it in a theme, as 0xRRGGBB.
std::uint32_t drawnRgb(ui::Rgba light, ui::ThemeVariant variant) {
  const ui::Rgba c = ui::forVariant(light, variant);
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

// Scrolls the list up a page at a time until `done`, each page once the list has built and shown
// what it meant to for it: as many pages as it takes, however slowly a busy machine draws them.
bool scrollUpUntil(test::UiHarness& ui, ChatMessageList& list, const std::function<bool()>& done) {
  auto adjustment = list.get_vadjustment();
  for (int page = 0; page < 2000 && !done(); ++page) {
    adjustment->set_value(std::max(0.0, adjustment->get_value() - adjustment->get_page_size()));
    ui.pumpUntil([&] { return !list.busy(); });
  }
  return done();
}

class RuraRivaScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui::initToolkit(); }

  void SetUp() override {
    server_.handle("/status", [this](SoupServerMessage* m) {
      std::string consent = kConsent;
      if (accepted_)
        consent.insert(consent.size() - 1, R"(, "accepted": true)");
      respond(m, 200,
              R"({"consent": )" + consent + R"(, "usage": {"deep": {"used": 1, "limit": 3}}})");
    });
    server_.handle("/consent", [this](SoupServerMessage* m) {
      accepted_ = true;
      respond(m, 200, "{}");
    });
    server_.handle("/sessions", [this](SoupServerMessage* m) {
      std::lock_guard lock(sessionsLock_);
      // The service's search: the titles that hold the query `q`.
      std::string search;
      if (GHashTable* params = g_uri_parse_params(g_uri_get_query(soup_server_message_get_uri(m)),
                                                  -1, "&", G_URI_PARAMS_NONE, nullptr)) {
        if (auto* q = static_cast<const char*>(g_hash_table_lookup(params, "q")))
          search = q;
        g_hash_table_unref(params);
      }
      std::string sessions;
      for (const auto& [id, title] : sessions_) {
        if (title.find(search) == std::string::npos)
          continue;
        sessions +=
            std::string(sessions.empty() ? "" : ",") + R"({"sessionId": ")" + id +
            R"(", "title": ")" + title +
            R"(", "updatedAt": "2026-12-15T09:00:00Z", "turns": 1, "snippet": "Two results"})";
      }
      respond(m, 200, R"({"sessions": [)" + sessions + "]}");
    });
    server_.handle("/sessions/long", [](SoupServerMessage* m) {
      nlohmann::ordered_json turns = nlohmann::ordered_json::array();
      for (int i = 0; i < 250; ++i) {
        turns.push_back({{"user", "Question " + std::to_string(i)},
                         {"assistant", "Answer " + std::to_string(i) +
                                           ": your report lists one copy of a variant.\n\n"
                                           "- It slows one enzyme.\n- Talk to your doctor."},
                         {"ts", "t" + std::to_string(i)}});
      }
      respond(m, 200, nlohmann::ordered_json{{"turns", turns}}.dump());
    });
    for (const std::string id : {"s1", "s2"}) {
      server_.handle("/sessions/" + id, [this, id](SoupServerMessage* m) {
        std::lock_guard lock(sessionsLock_);
        const std::string method = soup_server_message_get_method(m);
        if (method == "DELETE") {
          std::erase_if(sessions_, [&](const auto& session) { return session.first == id; });
        } else {
          GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(m));
          gsize size = 0;
          const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
          const auto update = nlohmann::ordered_json::parse(std::string(data, size));
          g_bytes_unref(bytes);
          for (auto& session : sessions_) {
            if (session.first == id && update.contains("title"))
              session.second = update["title"].get<std::string>();
          }
        }
        respond(m, 200, "{}");
      });
    }
    server_.handle("/chat", [this](SoupServerMessage* m) {
      const std::string lines =
          "{\"type\":\"start\",\"sessionId\":\"s1\"}\n"
          "{\"type\":\"tool\",\"name\":\"get_rows\"}\n"
          "{\"type\":\"text\",\"text\":\"You carry one copy of a CYP2C19 variant\"}\n"
          "{\"type\":\"text\",\"text\":\" that slows some SSRIs.[[cite:c1]]\"}\n"
          "{\"type\":\"done\",\"turnId\":\"t1\",\"citations\":[{\"id\":\"c1\","
          "\"panel\":\"depression_side_effects\",\"panelTitle\":\"Depression side effects\","
          "\"gene\":\"CYP2C19\",\"rsid\":\"rs4244285\"}]}\n";
      soup_message_headers_set_encoding(soup_server_message_get_response_headers(m),
                                        SOUP_ENCODING_CHUNKED);
      soup_server_message_set_status(m, 200, nullptr);
      std::vector<std::string> chunks;
      std::size_t start = 0;
      while (start < lines.size()) {
        std::size_t end = lines.find('\n', start) + 1;
        chunks.push_back(lines.substr(start, end - start));
        start = end;
      }
      server_.streamChunks(m, chunks, chatLines_);
    });
    chatLines_.openAll();
    server_.start();
    context_ = std::make_unique<ReportChatContext>(ReportChatContext{
        RuraRivaService::Dependencies{
            .baseUrl = server_.url(""),
            .idToken = []() -> async::Task<std::string> { co_return "token"; },
            .clock = &clock_},
        beta_, timers_, preferences_, almanix_.context(), settings_,
        [this](Gtk::Widget&, const std::string& url) { opened_.push_back(url); }});
  }

  void TearDown() override {
    if (auto settings = Gtk::Settings::get_default())
      settings->property_gtk_application_prefer_dark_theme() = false;
  }

  RuraRivaScreen* open(int width, const std::string& language = "en") {
    ui_.resize(width, 720);
    root_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    scope_ = std::make_unique<LocalizationScope>(*root_, std::vector<std::string>{language});
    shell_ = Gtk::make_managed<ui::Shell>(*root_);
    ui_.show(*shell_);
    ReportScreens screens;
    screens["depression"] = [] {
      auto* page = Gtk::make_managed<Gtk::Label>("Depression report");
      page->set_name("depression-report");
      return page;
    };
    auto* screen = Gtk::make_managed<RuraRivaScreen>(*context_, "g1", screens, "depression");
    shell_->navigator().push(*screen);
    ui_.settle();
    return screen;
  }

  // Shown widgets that take the keyboard focus but that a screen reader would read without a name.
  static std::vector<std::string> unnamedControls(Gtk::Widget& root) {
    std::vector<std::string> unnamed;
    std::function<void(Gtk::Widget&)> walk = [&](Gtk::Widget& widget) {
      if (!widget.get_mapped())
        return;
      // Scroll panes only pass the focus on; screen readers need no name for them.
      const bool passesFocusOn = dynamic_cast<Gtk::ScrolledWindow*>(&widget) != nullptr ||
                                 dynamic_cast<Gtk::Viewport*>(&widget) != nullptr;
      if (widget.get_can_focus() && !passesFocusOn && ui::accessibleName(widget).empty())
        unnamed.push_back(G_OBJECT_TYPE_NAME(widget.gobj()) + std::string(" ") + widget.get_name());
      if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
        for (Gtk::Widget* child : container->get_children())
          walk(*child);
      }
    };
    walk(root);
    return unnamed;
  }

  bool hasNode(std::string_view role, std::string_view name) {
    return test::UiHarness::hasAccessible(ui_.accessibleNodes(), role, name);
  }

  // The chat's answer lines, each let go when a test says; all at once unless a test holds them.
  // It outlives the server, whose thread holds it.
  testing::SoupTestServer::Gate chatLines_;
  testing::SoupTestServer server_;
  std::mutex sessionsLock_;
  std::vector<std::pair<std::string, std::string>> sessions_{{"s1", "Sertraline and me"}};
  bool accepted_ = false;
  async::FakeClock clock_;
  async::FakeTimers timers_;
  testing::ScratchPreferences testPrefs_;
  prefs::AsyncPreferences preferences_{testPrefs_.store()};
  RuraRivaBeta beta_{{.available = true,
                      .fetchStatus = []() -> async::Task<ChatStatus> { co_return ChatStatus{}; },
                      .clock = &clock_}};
  testing::AlmanixUiContext almanix_;
  settings::InstallationSettings settings_ =
      settings::InstallationSettings::fromJson({{"webSiteHost", "www.orvanta.example"}});
  std::vector<std::string> opened_;
  std::unique_ptr<ReportChatContext> context_;
  test::UiHarness ui_;
  Gtk::Box* root_ = nullptr;
  std::unique_ptr<LocalizationScope> scope_;
  ui::Shell* shell_ = nullptr;
};

TEST_F(RuraRivaScreenTest, ConsentThenAStreamedAnswerWithACitationThatOpensItsReport) {
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-consent-agree") != nullptr; });
  ui_.settle();
  auto* agree = dynamic_cast<Gtk::Button*>(ui_.findByName("chat-consent-agree"));
  EXPECT_FALSE(agree->get_sensitive());
  std::cout << "screenshot " << ui_.screenshot("chat_consent.png") << "\n";
  EXPECT_EQ(unnamedControls(*screen), std::vector<std::string>{});
  // By keyboard: focus the tick box and press space.
  ui_.findByName("chat-consent-tick")->grab_focus();
  ui_.pressKey(GDK_KEY_space);
  ui_.settle();
  EXPECT_TRUE(agree->get_sensitive());
  ui_.click(*agree);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  EXPECT_TRUE(accepted_);
  EXPECT_NE(ui_.findByText("Ask anything about your reports"), nullptr);
  // The service grants three in-depth answers a month and one is used: the chip and the count.
  ui_.pumpUntil([&] { return ui_.findByText("2 left this month") != nullptr; });
  EXPECT_NE(ui_.findByName("chat-deep-toggle"), nullptr);
  EXPECT_NE(ui_.findByText("In-depth answer"), nullptr);

  // Typing and Enter sends the question. The answer's lines come when the test lets them: the
  // status shown while the service looks something up stays until the test has seen it.
  chatLines_.close();
  ui_.type(screen->composer()->input(), "What about sertraline?");
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return screen->model()->state().busy; });
  chatLines_.open(2);  // the conversation's start, then the look-up
  ui_.pumpUntil([&] { return ui_.findByText("Looking up your results…") != nullptr; });
  std::cout << "screenshot " << ui_.screenshot("chat_tool_status.png") << "\n";
  EXPECT_TRUE(screen->model()->state().busy);
  chatLines_.openAll();
  ui_.pumpUntil([&] { return !screen->model()->state().busy; });
  ui_.settle();
  EXPECT_EQ(screen->composer()->text(), "");
  Gtk::Widget* chip = ui_.findByText("1 · Depression side effects · CYP2C19", Role::button);
  ASSERT_NE(chip, nullptr);
  std::cout << "screenshot " << ui_.screenshot("chat_answer_chips.png") << "\n";
  std::string chatBody;
  for (const auto& request : server_.received()) {
    if (request.path == "/chat")
      chatBody = request.body;
  }
  EXPECT_NE(chatBody.find(R"("panel":"depression")"), std::string::npos) << chatBody;

  ui_.click(*chip);
  ui_.pumpUntil([&] { return ui_.findByName("chat-citation-sheet") != nullptr; });
  EXPECT_NE(ui_.findByText("From your Depression side effects"), nullptr);
  EXPECT_NE(ui_.findByText("Variant: rs4244285"), nullptr);
  Gtk::Widget* openReport = ui_.findByName("chat-citation-open");
  ASSERT_NE(openReport, nullptr);
  ui_.click(*openReport);
  ui_.pumpUntil([&] { return ui_.findByName("depression-report") != nullptr; });
  shell_->navigator().pop();
  ui_.settle();

  // A screen reader finds the named controls of the conversation, the answer's text among them.
  EXPECT_EQ(unnamedControls(*screen), std::vector<std::string>{});
  EXPECT_TRUE(hasNode("text", "Answer"));
  EXPECT_TRUE(hasNode("push button", "Send"));
  EXPECT_TRUE(hasNode("push button", "New conversation"));
  EXPECT_TRUE(hasNode("push button", "Helpful"));
  EXPECT_TRUE(hasNode("push button", "Not helpful or wrong"));
  EXPECT_TRUE(hasNode("push button", "Collapse sidebar"));
}

TEST_F(RuraRivaScreenTest, NarrowWindowsKeepConversationsInADrawer) {
  accepted_ = true;
  RuraRivaScreen* screen = open(700);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.settle();
  EXPECT_FALSE(screen->wide());
  Gtk::Widget* history = ui_.findByName("chat-history");
  ASSERT_NE(history, nullptr);
  ui_.click(*history);
  ui_.pumpUntil([&] { return ui_.findByText("Sertraline and me") != nullptr; });
  ui_.settle();
  EXPECT_TRUE(screen->drawerOpen());
  std::cout << "screenshot " << ui_.screenshot("chat_session_drawer.png") << "\n";
  EXPECT_EQ(unnamedControls(*screen), std::vector<std::string>{});
  ui::SearchField& search = screen->sessionList()->searchField();
  ui_.type(search, "x");
  EXPECT_EQ(search.get_icon_tooltip_text(Gtk::ENTRY_ICON_SECONDARY), "Clear search");
  // A search without a match says so, in place of the list.
  timers_.advance(ChatSessionListModel::kSearchPause);
  ui_.pumpUntil([&] { return ui_.findByText("No conversations match your search.") != nullptr; });
  EXPECT_EQ(ui_.findByText("Sertraline and me"), nullptr);
  // Escape empties the search field first, then closes the drawer, not the page.
  ui_.pressKey(GDK_KEY_Escape);
  EXPECT_EQ(search.get_text(), "");
  EXPECT_TRUE(screen->drawerOpen());
  ui_.pressKey(GDK_KEY_Escape);
  ui_.pumpUntil([&] { return !screen->drawerOpen(); });
  EXPECT_EQ(shell_->navigator().top(), screen);
  EXPECT_TRUE(ui_.findByName("chat-history")->is_focus());
}

TEST_F(RuraRivaScreenTest, TheSidebarSlidesBetweenItsWidthsIn200Milliseconds) {
  accepted_ = true;
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.settle();
  ASSERT_TRUE(screen->wide());
  EXPECT_EQ(screen->sideWidth().width(), 300);
  auto settings = Gtk::Settings::get_default();
  settings->property_gtk_enable_animations() = true;
  Gtk::Widget* collapse = nullptr;
  for (Gtk::Widget* widget : ui_.findAll({})) {
    if (widget->get_can_focus() && ui::accessibleName(*widget) == "Collapse sidebar")
      collapse = widget;
  }
  ASSERT_NE(collapse, nullptr);
  collapse->grab_focus();
  // The slide runs on the screen's clock, which moves only when the test moves it: each step is
  // on the screen for as long as the test looks.
  ui_.pressKey(GDK_KEY_Return);
  EXPECT_TRUE(screen->sideWidth().moving());
  EXPECT_EQ(screen->sideWidth().target(), 60);
  // Under way: neither width yet, half-way in time and seven eighths of the way on the curve.
  clock_.advance(100ms);
  ui_.pumpUntil([&] {
    const int width = screen->sideWidth().width();
    return width > 60 && width < 300;
  });
  ui_.settle();
  EXPECT_EQ(screen->sideWidth().width(), 90);
  clock_.advance(99ms);
  ui_.settle();
  EXPECT_TRUE(screen->sideWidth().moving()) << "ended before its 200 ms";
  // Then the rail's width once the time is up.
  clock_.advance(1ms);
  ui_.pumpUntil([&] { return !screen->sideWidth().moving(); });
  EXPECT_EQ(screen->sideWidth().width(), 60);
  EXPECT_FALSE(screen->sidebarOpen());
  settings->property_gtk_enable_animations() = false;
  // Without animations the width changes at once.
  ui_.click(*ui_.findByName("chat-open-sidebar"));
  EXPECT_EQ(screen->sideWidth().width(), 300);
  EXPECT_FALSE(screen->sideWidth().moving());
}

// A conversation of 500 messages opens with only its newest bubbles built; older ones come as
// the view nears them, by scrolling or by Shift+Tab, while what is on screen stays in place.
TEST_F(RuraRivaScreenTest, ALongConversationBuildsItsBubblesAsTheyComeIntoView) {
  accepted_ = true;
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->dispatch(chat_action::OpenSession{"long"});
  ui_.pumpUntil([&] { return screen->model()->state().messages.size() == 500; });
  ui_.settle();
  ChatMessageList& list = *screen->messageList();
  auto adjustment = list.get_vadjustment();
  ui_.pumpUntil([&] {
    return adjustment->get_value() > 0 &&
           adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper() - 1;
  });
  ui_.settle();
  const std::size_t built = list.count() - list.firstBuilt();
  EXPECT_EQ(list.count(), 500u);
  EXPECT_LT(built, 60u);
  ASSERT_NE(list.bubble(499), nullptr);
  EXPECT_NE(ui_.findByText("Question 249"), nullptr);
  // Built rows reach a page above the view (a busy machine builds fewer a frame).
  ui_.pumpUntil([&] { return adjustment->get_value() >= adjustment->get_page_size(); });
  EXPECT_GE(adjustment->get_value(), adjustment->get_page_size());

  // Scrolled to the oldest built bubble: more come above it, and it stays where it was seen.
  const std::size_t first = list.firstBuilt();
  ChatBubble* seen = list.bubble(first);
  adjustment->set_value(0);
  // A frame that built many rows may have left the oldest more than three pages above the view,
  // parked: not realized, so the bubble has no place on the screen to read. Its group, which keeps
  // its place, is; the bubble, the group's oldest, shows at its top once the view comes back.
  Gtk::Widget* place = seen;
  while (!place->get_realized())
    place = place->get_parent();
  int x = 0;
  int before = -1;
  ASSERT_TRUE(place->translate_coordinates(list, 0, 0, x, before));
  ui_.pumpUntil([&] { return list.firstBuilt() < first; });
  ui_.settle();
  EXPECT_TRUE(list.shown(first));
  EXPECT_TRUE(seen->get_realized());
  int y = -1;
  ASSERT_TRUE(place->translate_coordinates(list, 0, 0, x, y));
  EXPECT_NEAR(y, before, 1);
  EXPECT_EQ(list.bubble(first), seen);

  // By keyboard: Shift+Tab from the oldest built bubble goes on to the message before it. The
  // bubble is taken once the list has built what it meant to and the bubble is on the screen: a
  // frame that built many rows may have left it more than three pages above, parked (a page up
  // then brings it near).
  ui_.pumpUntil([&] { return !list.busy(); });
  ASSERT_TRUE(scrollUpUntil(ui_, list, [&] { return list.shown(list.firstBuilt()); }));
  ui_.settle();
  std::function<Gtk::Widget*(Gtk::Widget&)> focusable = [&](Gtk::Widget& widget) -> Gtk::Widget* {
    if (widget.get_can_focus() && widget.get_mapped())
      return &widget;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
      for (Gtk::Widget* child : container->get_children()) {
        if (Gtk::Widget* found = focusable(*child))
          return found;
      }
    }
    return nullptr;
  };
  // The settle may have built rows above, not on the screen yet: the oldest bubble that is.
  std::size_t oldest = list.firstBuilt();
  Gtk::Widget* start = nullptr;
  for (; oldest < list.count() && start == nullptr; ++oldest) {
    if (list.bubble(oldest) != nullptr)
      start = focusable(*list.bubble(oldest));
  }
  ASSERT_NE(start, nullptr);
  --oldest;
  start->grab_focus();
  ui_.pumpUntil([&] { return list.firstBuilt() < oldest; });
  ui_.settle();
  ui_.pressKey(GDK_KEY_Tab, GDK_SHIFT_MASK);
  ui_.settle();
  Gtk::Widget* focus = dynamic_cast<Gtk::Window*>(list.get_toplevel())->get_focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus->is_ancestor(*list.bubble(oldest - 1))) << G_OBJECT_TYPE_NAME(focus->gobj());

  // Up to the first message, a page at a time.
  EXPECT_TRUE(scrollUpUntil(ui_, list, [&] { return list.firstBuilt() == 0; }));
  EXPECT_EQ(list.firstBuilt(), 0u);
  ui_.settle();
  adjustment->set_value(0);
  ui_.settle();
  Gtk::Widget* question = ui_.findByText("Question 0");
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(question->translate_coordinates(list, 0, 0, x, y));
  EXPECT_GE(y, 0);
  EXPECT_LT(y, adjustment->get_page_size());
  EXPECT_EQ(unnamedControls(*screen), std::vector<std::string>{});
}

// Scrolled up to its first message and back, a long conversation shows its newest bubbles where
// they were, with the bubbles far from the view parked; its layout holds at every width, in German
// too, in both themes.
TEST_F(RuraRivaScreenTest, ALongConversationScrolledToItsStartAndBackLooksAsBefore) {
  accepted_ = true;
  RuraRivaScreen* screen = open(1280, "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->dispatch(chat_action::OpenSession{"long"});
  ui_.pumpUntil([&] { return screen->model()->state().messages.size() == 500; });
  ChatMessageList& list = *screen->messageList();
  auto adjustment = list.get_vadjustment();
  const auto atEnd = [&] {
    return adjustment->get_value() > 0 &&
           adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper() - 1;
  };
  ui_.pumpUntil(atEnd);
  ui_.settle();
  const auto placeOf = [&](std::size_t index) {
    int x = 0;
    int y = -1;
    ChatBubble* bubble = list.bubble(index);
    if (bubble == nullptr || !bubble->translate_coordinates(list, 0, 0, x, y))
      return -1;
    return y;
  };
  const int newest = placeOf(499);
  ASSERT_GE(newest, 0);

  ASSERT_TRUE(scrollUpUntil(
      ui_, list, [&] { return list.firstBuilt() == 0 && adjustment->get_value() == 0; }));
  ASSERT_EQ(list.firstBuilt(), 0u);
  ui_.settle();
  EXPECT_FALSE(list.shown(499));
  EXPECT_FALSE(list.bubble(499)->get_mapped());
  const double upper = adjustment->get_upper();
  adjustment->set_value(upper - adjustment->get_page_size());
  ui_.pumpUntil([&] { return list.shown(499); });
  ui_.settle();
  EXPECT_EQ(adjustment->get_upper(), upper);
  EXPECT_TRUE(atEnd());
  EXPECT_EQ(placeOf(499), newest);
  EXPECT_FALSE(list.shown(0));
  std::cout << "screenshot " << ui_.screenshot("chat_long_conversation_de.png") << "\n";
  ui_.auditLayout();
}

// A wrapped answer had kept the width of its widest layout as its minimum, so a conversation read
// at 360 px ran sideways out of the window behind a horizontal scroll bar.
class NarrowConversationTest : public RuraRivaScreenTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(NarrowConversationTest, WrapsInsideTheWindow) {
  accepted_ = true;
  RuraRivaScreen* screen = open(GetParam(), "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->dispatch(chat_action::OpenSession{"long"});
  ui_.pumpUntil([&] { return screen->model()->state().messages.size() == 500; });
  ChatMessageList& list = *screen->messageList();
  ui_.pumpUntil([&] { return list.shown(499); });
  ui_.settle();
  // Narrowed as a dragged window edge does, through the narrow layout's first width.
  ASSERT_TRUE(ui_.resize(700, 720));
  ASSERT_TRUE(ui_.resize(360, 720));
  // The ten newest rows are built (a busy machine builds fewer a frame).
  ui_.pumpUntil([&] { return list.firstBuilt() <= 490 && list.shown(490); });
  ui_.settle();
  auto horizontal = list.get_hadjustment();
  EXPECT_LE(horizontal->get_upper(), horizontal->get_page_size() + 1);
  EXPECT_LE(ui_.window().get_allocated_width(), 360);
  for (std::size_t index = 490; index < 500; ++index) {
    ChatBubble* bubble = list.bubble(index);
    ASSERT_NE(bubble, nullptr);
    int x = 0;
    int y = 0;
    ASSERT_TRUE(bubble->translate_coordinates(list, 0, 0, x, y));
    EXPECT_LE(x + bubble->get_allocated_width(), list.get_allocated_width()) << index;
    // ... and shows all of its answer's lines, rewrapped at the narrow width.
    std::function<void(Gtk::Widget&)> expectWhole = [&](Gtk::Widget& widget) {
      if (auto* text = dynamic_cast<Gtk::TextView*>(&widget)) {
        int minimum = 0;
        int natural = 0;
        text->get_preferred_height(minimum, natural);
        EXPECT_EQ(text->get_allocated_height(), minimum) << index;
      } else if (auto* container = dynamic_cast<Gtk::Container*>(&widget)) {
        for (Gtk::Widget* child : container->get_children())
          expectWhole(*child);
      }
    };
    expectWhole(*bubble);
  }
  std::cout << "screenshot "
            << ui_.screenshot("chat_narrowed_from_" + std::to_string(GetParam()) + "_de.png")
            << "\n";
}

INSTANTIATE_TEST_SUITE_P(OpenedAt, NarrowConversationTest, ::testing::Values(1280, 360),
                         [](const auto& info) { return std::to_string(info.param) + "px"; });

TEST(SideWidthTest, EasesOut) {
  EXPECT_DOUBLE_EQ(SideWidth::easeOut(0), 0);
  EXPECT_DOUBLE_EQ(SideWidth::easeOut(0.5), 0.875);
  EXPECT_DOUBLE_EQ(SideWidth::easeOut(1), 1);
  EXPECT_DOUBLE_EQ(SideWidth::easeOut(2), 1);
}

// The keyboard path through the drawer: Tab from the search field reaches each conversation and
// its options menu; rename and delete from that menu, with the focus kept in the list throughout.
TEST_F(RuraRivaScreenTest, DrawerConversationsAreRenamedAndDeletedByKeyboard) {
  sessions_.emplace_back("s2", "Statins");
  accepted_ = true;
  RuraRivaScreen* screen = open(700);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.settle();
  ui_.click(*ui_.findByName("chat-history"));
  ui_.pumpUntil([&] { return ui_.findByText("Statins") != nullptr; });
  ui_.settle();
  ui_.pumpUntil([&] { return screen->sessionList()->searchField().is_focus(); });
  auto focused = [&] { return ui_.window().get_focus(); };

  // Tab: the first conversation, then its menu, then the next conversation; Shift+Tab goes back.
  const std::vector<std::pair<std::string, std::string>> forwards = {
      {"chat-session-row", "Sertraline and me"},
      {"chat-session-menu", "Conversation options, Sertraline and me"},
      {"chat-session-row", "Statins"},
      {"chat-session-menu", "Conversation options, Statins"}};
  for (const auto& [name, accessible] : forwards) {
    ui_.pressKey(GDK_KEY_Tab);
    ASSERT_NE(focused(), nullptr) << "after " << accessible;
    EXPECT_EQ(focused()->get_name(), name);
    EXPECT_EQ(ui::accessibleName(*focused()), accessible);
  }
  EXPECT_EQ(focused()->get_tooltip_text(), "Conversation options");
  for (int back = 0; back < 2; ++back)
    ui_.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  ASSERT_EQ(ui::accessibleName(*focused()), "Conversation options, Sertraline and me");

  // Space opens the menu with its first entry chosen; Return renames.
  auto* menuButton = dynamic_cast<Gtk::MenuButton*>(focused());
  ASSERT_NE(menuButton, nullptr);
  ui_.pressKey(GDK_KEY_space);
  ui_.pumpUntil([&] { return menuButton->get_popup()->get_mapped(); });
  std::vector<std::string> entries;
  for (Gtk::Widget* child : menuButton->get_popup()->get_children())
    entries.push_back(dynamic_cast<Gtk::MenuItem*>(child)->get_label());
  EXPECT_EQ(entries, (std::vector<std::string>{"Rename", "Pin to top", "Delete"}));
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("chat-rename-field") != nullptr; });
  auto* field = dynamic_cast<Gtk::Entry*>(ui_.findByName("chat-rename-field"));
  ASSERT_TRUE(field->is_focus());
  EXPECT_EQ(ui::accessibleName(*field), "Rename conversation");
  for (const char* key : {"S", "S", "R", "I", "s"})
    ui_.pressKey(gdk_unicode_to_keyval(static_cast<guint>(*key)));
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByText("SSRIs") != nullptr; });
  ui_.settle();
  EXPECT_EQ(ui_.findByText("Sertraline and me"), nullptr);
  std::cout << "screenshot " << ui_.screenshot("chat_session_renamed.png") << "\n";
  // The list was loaded again; the focus is back on the renamed conversation's menu.
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(ui::accessibleName(*focused()), "Conversation options, SSRIs");

  // Delete: the third entry, confirmed with Tab to "Delete" and Return.
  menuButton = dynamic_cast<Gtk::MenuButton*>(focused());
  ASSERT_NE(menuButton, nullptr);
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return menuButton->get_popup()->get_mapped(); });
  ui_.pressKey(GDK_KEY_Down);
  ui_.pressKey(GDK_KEY_Down);
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] { return ui_.findByName("chat-delete-dialog") != nullptr; });
  EXPECT_NE(ui_.findByText("Delete this conversation?"), nullptr);
  EXPECT_NE(ui_.findByText("\"SSRIs\" will be permanently deleted."), nullptr);
  ui_.pressKey(GDK_KEY_Tab);
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(ui_.textOf(*focused()), "Delete");
  EXPECT_TRUE(focused()->get_style_context()->has_class("ov-filled-button"));
  ui_.pressKey(GDK_KEY_Return);
  ui_.pumpUntil([&] {
    return ui_.findByName("chat-delete-dialog") == nullptr && ui_.findByText("SSRIs") == nullptr &&
           ui_.findByText("Statins") != nullptr;
  });
  ui_.settle();
  std::cout << "screenshot " << ui_.screenshot("chat_session_deleted.png") << "\n";
  // The focus moves on to the conversation that took the deleted one's place.
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(ui::accessibleName(*focused()), "Statins");
  int deletes = 0;
  for (const auto& request : server_.received()) {
    if (request.path == "/sessions/s1" && request.method == "POST") {
      EXPECT_EQ(request.body, R"({"title":"SSRIs"})");
    }
    deletes += request.path == "/sessions/s1" && request.method == "DELETE";
  }
  EXPECT_EQ(deletes, 1);
  EXPECT_TRUE(screen->drawerOpen());
}

TEST_F(RuraRivaScreenTest, DarkThemeShowsTheConversationReadably) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  accepted_ = true;
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->send("What about sertraline?");
  ui_.pumpUntil([&] { return !screen->model()->state().busy; });
  ui_.settle();
  std::cout << "screenshot " << ui_.screenshot("chat_answer_dark.png") << "\n";
  // The answer's text lies on its bubble's grey: its text view paints no square of its own.
  auto* body = ui_.findByName("chat-answer-body");
  ASSERT_NE(body, nullptr);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(body->translate_coordinates(ui_.window(), 0, 0, x, y));
  const std::uint32_t bubble = drawnRgb(ui::palette::kGreyLight, ui::ThemeVariant::dark);
  const int right = x + body->get_allocated_width() - 2;
  EXPECT_EQ(ui_.coloursIn(right - 40, y + 1, right, y + 3), std::set<std::uint32_t>{bubble});
  auto* disclaimer = dynamic_cast<Gtk::Label*>(ui_.findByName("chat-disclaimer"));
  ASSERT_NE(disclaimer, nullptr);
  const Gdk::RGBA text = disclaimer->get_style_context()->get_color();
  // The palette's dark variant draws light text.
  EXPECT_GT(text.get_red() + text.get_green() + text.get_blue(), 1.5);
}

// A conversation scrolled to the end of a long answer lies under the disclaimer strip. With the
// strip's fill running down to the question bubble's last pixels (dark German at 700 px), the
// strip seemed to cover the conversation, something teal behind its end: the strip ends in a rule.
TEST_F(RuraRivaScreenTest, TheDisclaimerStripEndsInARuleAboveTheScrolledConversation) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  accepted_ = true;
  RuraRivaScreen* screen = open(1280, "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  for (int i = 0; i < 5; ++i) {
    screen->model()->send("What about sertraline?");
    ui_.pumpUntil([&] { return !screen->model()->state().busy; });
  }
  const std::uint32_t rule = drawnRgb(ui::palette::kBorder, ui::ThemeVariant::dark);
  for (const int width : {1280, 700, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui_.resize(width, 800));
    ui_.settle();
    Gtk::Widget* strip = ui_.findByName("chat-disclaimer");
    auto* list = ui_.findFirst<ChatMessageList>();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(list, nullptr);
    // The answers laid out again at the new width, the conversation keeps its end in view.
    auto adjustment = list->get_vadjustment();
    ui_.pumpUntil([&] {
      return adjustment->get_value() > 0 &&
             adjustment->get_value() + adjustment->get_page_size() >= adjustment->get_upper() - 1;
    });
    ui_.settle();
    ASSERT_GT(list->get_vadjustment()->get_value(), 0) << "the conversation is not scrolled";
    int x = 0, top = 0, listX = 0, listTop = 0;
    ASSERT_TRUE(strip->translate_coordinates(ui_.window(), 0, 0, x, top));
    ASSERT_TRUE(list->translate_coordinates(ui_.window(), 0, 0, listX, listTop));
    const int bottom = top + strip->get_allocated_height();
    // The whole notice shows, and the conversation starts below it.
    int minimum = 0, natural = 0;
    strip->get_preferred_height_for_width(strip->get_allocated_width(), minimum, natural);
    EXPECT_EQ(strip->get_allocated_height(), minimum);
    EXPECT_GE(listTop, bottom);
    EXPECT_EQ(ui_.coloursIn(x, bottom - 1, x + strip->get_allocated_width(), bottom),
              std::set<std::uint32_t>{rule});
  }
  std::cout << "screenshot " << ui_.screenshot("chat_disclaimer_rule_dark_de_360.png") << "\n";
}

TEST_F(RuraRivaScreenTest, LayoutOfACitedAnswerWithItsConversationSelectedInTheDarkTheme) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  accepted_ = true;
  sessions_.emplace_back("s2", "Statins");
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->send("What about sertraline?");
  ui_.pumpUntil([&] { return !screen->model()->state().busy; });
  // The list beside the answer marks its conversation as the selected one.
  ui_.pumpUntil([&] {
    for (Gtk::Widget* widget : ui_.findAll({})) {
      if ((widget->get_state_flags() & Gtk::STATE_FLAG_SELECTED) &&
          ui::accessibleName(*widget) == "Sertraline and me")
        return true;
    }
    return false;
  });
  ui_.settle();
  ui_.auditLayout();
}

TEST_F(RuraRivaScreenTest, LayoutOfAnEmptyConversation) {
  accepted_ = true;
  open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.auditLayout();
}

// In the dark theme the chosen conversation's row was light grey (a see-through pale teal over
// the dark surface, #7F898A): its title read at 2.7:1, its preview and time at 1.7:1. The
// answer's citation numbers, the light theme's teal on the bubble's dark grey, read at 2.7:1.
TEST_F(RuraRivaScreenTest, TheChosenConversationAndTheCitationNumbersReadInTheDarkTheme) {
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = true;
  accepted_ = true;
  RuraRivaScreen* screen = open(1280);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  screen->model()->send("What about sertraline?");
  ui_.pumpUntil([&] { return !screen->model()->state().busy; });
  ui_.settle();
  Gtk::Widget* row = ui_.findByName("chat-session-row");
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->get_state_flags() & Gtk::STATE_FLAG_SELECTED);
  std::cout << "screenshot " << ui_.screenshot("chat_chosen_conversation_dark.png") << "\n";
  std::vector<test::LayoutFinding> unreadable;
  for (const test::LayoutFinding& finding : test::auditLayout(ui_.window(), 1280)) {
    if (finding.check == test::LayoutCheck::lowContrast)
      unreadable.push_back(finding);
  }
  EXPECT_TRUE(unreadable.empty()) << test::describe(unreadable);

  auto* body = ui_.findByName("chat-answer-body");
  ASSERT_NE(body, nullptr);
  Gtk::TextView* text = nullptr;
  std::function<void(Gtk::Widget&)> findText = [&](Gtk::Widget& widget) {
    if (auto* view = dynamic_cast<Gtk::TextView*>(&widget); view && !text)
      text = view;
    else if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children())
        findText(*child);
  };
  findText(*body);
  ASSERT_NE(text, nullptr);
  auto link = text->get_buffer()->get_tag_table()->lookup("link");
  ASSERT_TRUE(link);
  const Gdk::RGBA number = link->property_foreground_rgba().get_value();
  const ui::Rgba bubble = ui::forVariant(ui::palette::kGreyLight, ui::ThemeVariant::dark);
  EXPECT_GE(ui::contrastRatio({number.get_red(), number.get_green(), number.get_blue()}, bubble),
            4.5)
      << number.to_string() << " on " << bubble.css();
}

// The empty conversation's wrapped suggestions, as tall as they are at the page's narrowest
// width, made GTK raise the window from 720 to 824 px: on a 1280 x 800 screen the message field
// and Send lay below its edge.
TEST_F(RuraRivaScreenTest, ThePageNeverMakesTheWindowTaller) {
  accepted_ = true;
  open(1280, "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  for (int width : {1280, 700, 360}) {
    SCOPED_TRACE(width);
    ASSERT_TRUE(ui_.resize(width, 720));
    EXPECT_EQ(ui_.window().get_allocated_height(), 720);
    Gtk::Widget* send = ui_.findByName("chat-send");
    ASSERT_NE(send, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(send->translate_coordinates(ui_.window(), 0, 0, x, y));
    EXPECT_LE(y + send->get_allocated_height(), 720);
  }
}

// With the sidebar laid out, its 300 px were a minimum: one resize from 1280 to 360 px stopped at
// 575 px, where the narrow layout came too late to let the window go on.
TEST_F(RuraRivaScreenTest, OneResizeFromWideToNarrowReachesTheNarrowWidth) {
  accepted_ = true;
  RuraRivaScreen* screen = open(1280, "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.settle();
  ASSERT_TRUE(screen->wide());
  EXPECT_TRUE(ui_.resize(360, 720)) << ui_.window().get_allocated_width();
  EXPECT_EQ(ui_.window().get_allocated_width(), 360);
  ui_.pumpUntil([&] { return !screen->wide(); });
  // Back to wide, the sidebar has its full width again.
  ASSERT_TRUE(ui_.resize(1280, 720));
  ui_.pumpUntil([&] { return screen->wide() && screen->sideWidth().width() == 300; });
  ui_.settle();
  Gtk::Widget* side = ui_.findByName("chat-side");
  ASSERT_NE(side, nullptr);
  Gtk::Widget* frame = side->get_parent();
  while (frame != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(frame) == nullptr)
    frame = frame->get_parent();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->get_allocated_width(), 300);
}

// The open sidebar clips what is wider than itself: its header and search must fit inside it.
class SidebarFitTest : public RuraRivaScreenTest,
                       public ::testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(SidebarFitTest, SearchFieldAndCollapseButtonLieInsideTheOpenSidebar) {
  const auto [language, dark] = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  accepted_ = true;
  RuraRivaScreen* screen = open(1280, language);
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  ui_.settle();
  ASSERT_EQ(screen->sideWidth().width(), 300);
  Gtk::Widget* side = ui_.findByName("chat-side");
  ASSERT_NE(side, nullptr);
  Gtk::Widget* frame = side->get_parent();
  while (frame != nullptr && dynamic_cast<Gtk::ScrolledWindow*>(frame) == nullptr)
    frame = frame->get_parent();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->get_allocated_width(), 300);
  std::cout << "screenshot "
            << ui_.screenshot(std::string("chat_sidebar_") + language +
                              (dark ? "_dark" : "_light") + ".png")
            << "\n";
  for (const char* name : {"chat-search", "chat-collapse-sidebar", "chat-list-new"}) {
    SCOPED_TRACE(name);
    Gtk::Widget* widget = ui_.findByName(name);
    ASSERT_NE(widget, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(widget->translate_coordinates(*frame, 0, 0, x, y));
    EXPECT_GE(x, 0);
    EXPECT_GT(widget->get_allocated_width(), 0);
    EXPECT_LE(x + widget->get_allocated_width(), frame->get_allocated_width());
  }
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndThemes, SidebarFitTest,
                         ::testing::Combine(::testing::Values("en", "de"), ::testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "Dark" : "Light");
                         });

// The message field's frame used to come in pieces: the field inside painted its square
// background over the rounded frame's corners and sides, and its focus ring as a second,
// square frame. Now one widget draws one frame, grey at rest and teal while the field has the
// focus, in both themes and at every width.
class ComposerFrameTest : public RuraRivaScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ComposerFrameTest, TheMessageFieldHasOneWholeFrame) {
  const bool dark = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  const ui::ThemeVariant variant = dark ? ui::ThemeVariant::dark : ui::ThemeVariant::light;
  const auto rgb = [&](ui::Rgba light) { return drawnRgb(light, variant); };
  accepted_ = true;
  RuraRivaScreen* screen = open(1280, "de");
  ui_.pumpUntil([&] { return ui_.findByName("chat-empty") != nullptr; });
  Gtk::Widget* frame = ui_.findByName("chat-input-frame");
  ASSERT_NE(frame, nullptr);
  Gtk::TextView& input = screen->composer()->input();
  ui_.window().set_focus_visible(true);
  for (const int width : {1280, 700, 360}) {
    for (const bool focused : {false, true}) {
      SCOPED_TRACE(std::to_string(width) + (focused ? " px, focused" : " px") +
                   (dark ? ", dark" : ", light"));
      ASSERT_TRUE(ui_.resize(width, 720));
      // The field shows its focus only in the active window.
      ui_.window().present();
      ui_.pumpUntil([&] { return ui_.window().is_active(); });
      if (focused)
        input.grab_focus();
      else
        ui_.window().unset_focus();
      ui_.settle();
      int x = 0, y = 0;
      ASSERT_TRUE(frame->translate_coordinates(ui_.window(), 0, 0, x, y));
      const int right = x + frame->get_allocated_width() - 1;
      const int bottom = y + frame->get_allocated_height() - 1;
      const int middle = (y + bottom) / 2;
      const std::uint32_t line = rgb(focused ? ui::palette::kTeal : ui::palette::kPipOutline);
      const std::set<std::uint32_t> lineOnly{line};
      // Each side, away from the rounded corners, is the frame's line and nothing else.
      EXPECT_EQ(ui_.coloursIn(x + 20, y, right - 20, y + 1), lineOnly) << "top";
      EXPECT_EQ(ui_.coloursIn(x + 20, bottom, right - 20, bottom + 1), lineOnly) << "bottom";
      EXPECT_EQ(ui_.coloursIn(x, middle - 3, x + 1, middle + 4), lineOnly) << "left";
      EXPECT_EQ(ui_.coloursIn(right, middle - 3, right + 1, middle + 4), lineOnly) << "right";
      // Inside the line, the field's own background: no second frame, no square patch.
      const std::set<std::uint32_t> fill{rgb(ui::palette::kWhite)};
      EXPECT_EQ(ui_.coloursIn(x + 3, middle - 3, x + 6, middle + 4), fill) << "inside left";
      EXPECT_EQ(ui_.coloursIn(x + 24, y + 3, x + 60, y + 5), fill) << "inside top";
      // The corners are round: the frame's square corner shows the page.
      EXPECT_EQ(ui_.coloursIn(x, y, x + 2, y + 2), fill) << "top left corner";
      // ... and their line is drawn (smoothed: shades between line and fill), not covered by
      // the field's square.
      const auto curveIn = [&](int x0, int y0) {
        for (std::uint32_t c : ui_.coloursIn(x0, y0, x0 + 4, y0 + 4)) {
          bool between = c != *fill.begin();
          for (int shift : {16, 8, 0}) {
            const int v = int(c >> shift & 0xFF), a = int(line >> shift & 0xFF),
                      b = int(*fill.begin() >> shift & 0xFF);
            between = between && v >= std::min(a, b) - 2 && v <= std::max(a, b) + 2;
          }
          if (between)
            return true;
        }
        return false;
      };
      EXPECT_TRUE(curveIn(x + 4, y + 4)) << "top left curve";
      EXPECT_TRUE(curveIn(right - 7, bottom - 7)) << "bottom right curve";
      if (width == 360)
        ui_.screenshot(std::string("chat_composer_") + (focused ? "focused_" : "") +
                           (dark ? "dark" : "light") + ".png",
                       2.0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ComposerFrameTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace ov
