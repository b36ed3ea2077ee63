/*
 * Drives the genome list screen inside a GTK window through a UI harness, with small back ends
 * that answer from fixed JSON, throw, or report an unlinked account. Each screen test sets up a
 * harness, a root box with a localization scope and a screen that owns its back end, then pumps
 * the main loop until the awaited widget or state appears, because loading is asynchronous. A
 * change of width or state can replace the list's widgets, so they are looked up again afterwards.
 * Tests that alter a back end between loads keep a reference to it. The last test checks the hub
 * tile card without a window.
 */
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/genome_list/accounts_screen.h"
#include "app/l10n/app_localizations.h"
#include "app/l10n/localization_scope.h"
#include "app/widgets/account_sync_notice.h"
#include "app/widgets/hub_tile_card.h"
#include "platform/async/clock.h"
#include "tests/support/ui_harness.h"
#include "ui/icon.h"
#include "ui/palette.h"
#include "ui/shell.h"

namespace ov {
namespace {

using json::Json;

// Answers with the newer genome first, the reverse of the screen's starting order, so g-1 on top
// shows that the list was sorted and not just copied.
class ListBackend : public GenomeListBackend {
 public:
  async::Task<std::string> userEmail() override { co_return "ann@example.com"; }
  async::Task<AccountAnswer> getAccount(std::string email) override {
    AccountAnswer answer;
    const Json genomes = Json::parse(R"([
      {"custID": "g-2", "account_type": "WGS", "gender": "female", "creationTime": "2023-02-01T10:00:00Z"},
      {"custID": "g-1", "account_type": "Microarray", "gender": "male", "creationTime": "2021-05-01T10:00:00Z"}
    ])");
    // account_data is a string that itself holds JSON, hence dump() and not a nested array.
    answer.account = Account::fromJson(Json{{"email", email}, {"account_data", genomes.dump()}});
    co_return answer;
  }
};

class AccountsScreenTest : public ::testing::Test {
 protected:
  // As a fixture member the clock outlives every screen built in a test body.
  async::SystemClock clock_;
};

TEST_F(AccountsScreenTest, TableAbove600AccordionAt600AndBothOpenTheSameHub) {
  // 601 is the smallest width that gives the table, so the later resize to 600 crosses the limit
  // by one pixel.
  test::UiHarness ui(601, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  // Gtk::manage leaves the screen to the container it is packed into, so nothing here deletes it.
  auto* screen =
      Gtk::manage(new AccountsScreen(false, false, std::make_unique<ListBackend>(), clock_));
  std::vector<HubArguments> opened;
  screen->signal_open_genome().connect([&](HubArguments a) { opened.push_back(a); });
  root.pack_start(*screen, true, true);
  screen->show();
  ui.pumpUntil([&] { return !screen->model().state().isLoading; });
  ui.settle();

  auto* table = ui.findFirst<ui::SortableTable>();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rowCount(), 2u);
  EXPECT_EQ(table->shownText(0, 0), "g-1");  // oldest first
  EXPECT_EQ(table->shownText(0, 2), "Male");
  // The stored time is 10:00 UTC, which falls on May 1 in every zone from UTC-10 to UTC+13.
  EXPECT_EQ(table->shownText(0, 3), "May 1, 2021");
  EXPECT_EQ(ui.findFirst<ui::ExpanderList>(), nullptr);

  // A header tap on the current column reverses the order.
  screen->model().tapHeader(SortColumn::creationTime);
  ui.settle();
  EXPECT_EQ(table->shownText(0, 0), "g-2");
  // The order was just reversed, so row 0 is g-2. Its id is emitted as an activation, the first of
  // the two ways to open the hub.
  table->signal_row_activated().emit(table->shownId(0));

  // From here on `table` must not be used: the narrow layout replaces it, as the null lookup below
  // confirms.
  ASSERT_TRUE(ui.resize(600, 700));
  ui.pumpUntil([&] { return ui.findFirst<ui::ExpanderList>() != nullptr; });
  EXPECT_EQ(ui.findFirst<ui::SortableTable>(), nullptr);
  auto* list = ui.findFirst<ui::ExpanderList>();
  ASSERT_EQ(list->entryCount(), 2u);
  Gtk::Widget* title = ui.findByText("Orvanta ID: g-2");
  ASSERT_NE(title, nullptr);
  // The title is a widget inside the expander, so the expander is reached by walking up from it.
  auto* expander = dynamic_cast<Gtk::Expander*>(title->get_ancestor(GTK_TYPE_EXPANDER));
  ASSERT_NE(expander, nullptr);
  // Expanding has to come before the click, because a collapsed expander does not map its content.
  expander->set_expanded(true);
  ui.settle();
  Gtk::Widget* details = ui.findByText("View Details", test::Role::button);
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(ui.click(*details));
  ui.settle();

  // One entry comes from the table row and one from the accordion's button; comparing them whole
  // requires both routes to fill in every argument alike.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], opened[1]);
  EXPECT_EQ(opened[0].custID, "g-2");
  EXPECT_EQ(opened[0].creationDate, "Feb 1, 2023");
}

// The first entry the accordion shows.
std::string firstAccordionTitle(test::UiHarness& ui) {
  // Relies on findAll returning widgets in the order they are shown, so that the first expander
  // met is the top entry.
  for (Gtk::Widget* widget : ui.findAll({})) {
    if (auto* expander = dynamic_cast<Gtk::Expander*>(widget))
      return test::UiHarness::textOf(*expander);
  }
  // Without an expander the result is empty, and a comparison with a title fails instead of
  // crashing.
  return {};
}

TEST_F(AccountsScreenTest, HintCardsShowAndTheViewToggleAndSortMenuFollowTheChoice) {
  test::UiHarness ui(1000, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  auto* screen =
      Gtk::manage(new AccountsScreen(true, true, std::make_unique<ListBackend>(), clock_));
  root.pack_start(*screen, true, true);
  screen->show();
  ui.pumpUntil([&] { return ui.findFirst<ui::SortableTable>() != nullptr; });
  ui.settle();
  const AppLocalizations& texts = AppLocalizations::of(root);
  for (const std::string& hint :
       {texts.acctsPathwayHint(),
        texts.acctsChatHint(texts.toolAskAboutReports(), texts.idSectionTools())}) {
    Gtk::Widget* label = ui.findByText(hint);
    ASSERT_NE(label, nullptr) << hint;
    EXPECT_TRUE(label->get_mapped()) << hint;
  }

  // The table shows the card-list icon; the toggle, pressed by keyboard, shows the accordion and
  // the table icon.
  Gtk::Button* toggle = nullptr;
  // The button shows only an icon, so it is found by its tooltip, which names the view it leads to
  // and not the current one.
  for (Gtk::Widget* button : ui.findAll({.role = test::Role::button})) {
    if (button->get_tooltip_text() == texts.acctsListView())
      toggle = dynamic_cast<Gtk::Button*>(button);
  }
  ASSERT_NE(toggle, nullptr);
  // This pointer is read again after the key press, so the button has to change its icon in place
  // and keep the same Icon object.
  auto* icon = dynamic_cast<ui::Icon*>(toggle->get_image());
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->iconName(), "view_agenda");
  toggle->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] { return ui.findFirst<ui::ExpanderList>() != nullptr; });
  EXPECT_EQ(icon->iconName(), "table_chart");
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "push button", texts.acctsTableView()));
  // The space at the end is part of the label's text, and the match needs it.
  EXPECT_TRUE(test::UiHarness::hasAccessible(nodes, "label", texts.acctsSortBy() + " "));

  // Choosing the column already sorted by reverses the order; another column sorts ascending.
  auto* sortMenu = ui.findFirst<Gtk::MenuButton>();
  ASSERT_NE(sortMenu, nullptr);
  EXPECT_NE(ui.findByText(texts.acctsColCreated()), nullptr);  // the column sorted by
  // Returns false when no item has the title, so a missing menu entry is reported apart from a
  // wrong order. The items are read anew on each call.
  const auto choose = [&](const std::string& title) {
    for (Gtk::Widget* child : sortMenu->get_popup()->get_children()) {
      auto* item = dynamic_cast<Gtk::MenuItem*>(child);
      if (item != nullptr && item->get_label() == title) {
        item->activate();
        ui.settle();
        return true;
      }
    }
    return false;
  };
  // Ascending by creation puts g-1 (2021) before g-2 (2023). Choosing the same column twice gives
  // g-2 and then g-1 again.
  EXPECT_EQ(firstAccordionTitle(ui), "Orvanta ID: g-1");
  ASSERT_TRUE(choose(texts.acctsColCreated()));
  EXPECT_EQ(firstAccordionTitle(ui), "Orvanta ID: g-2");
  ASSERT_TRUE(choose(texts.acctsColCreated()));
  EXPECT_EQ(firstAccordionTitle(ui), "Orvanta ID: g-1");
  ASSERT_TRUE(choose(texts.acctsColType()));
  EXPECT_EQ(firstAccordionTitle(ui), "Orvanta ID: g-1");  // Microarray before WGS
  // g-1 was on top before this choice too, so the title alone cannot show that the column changed;
  // the model and the shown column name can.
  EXPECT_EQ(screen->model().state().sortBy, SortColumn::accountType);
  EXPECT_NE(ui.findByText(texts.acctsColType()), nullptr);
  // The menu still offers this column, but its popup is a toplevel of its own, so the main window
  // must no longer show the name.
  EXPECT_EQ(ui.findByText(texts.acctsColCreated()), nullptr);
}

// The back end says the login's Account is not linked yet, until `linked` is set.
class LinkingBackend : public GenomeListBackend {
 public:
  bool linked = false;
  int loads = 0;
  async::Task<std::string> userEmail() override { co_return "ann@example.com"; }
  async::Task<AccountAnswer> getAccount(std::string email) override {
    // Counted before the branch, so loads answered with an error count as well.
    ++loads;
    AccountAnswer answer;
    if (linked)
      answer.account = Account::fromJson(
          Json{{"email", email}, {"account_data", R"([{"custID":"g-9","account_type":"WGS"}])"}});
    else
      answer.errors = Json::parse(R"([{"errorType":"Unauthorized","message":"Not Authorized"}])");
    co_return answer;
  }
};

TEST_F(AccountsScreenTest, UploadButtonsOpenTheOptionsAndTheCardLeavesOutListedGenomes) {
  test::UiHarness ui(1000, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  int options = 0;
  std::vector<std::set<std::string>> cards;
  // The second hook records the ids it is given on every call, so the size of `cards` tells how
  // often a card was built.
  AccountsScreen::UploadHooks hooks{[&](Gtk::Widget&) { ++options; },
                                    [&](std::set<std::string> hidden) -> Gtk::Widget* {
                                      cards.push_back(hidden);
                                      return Gtk::make_managed<Gtk::Label>("pending uploads card");
                                    }};
  auto* screen = Gtk::manage(
      new AccountsScreen(false, false, std::make_unique<ListBackend>(), clock_, {}, hooks));
  root.pack_start(*screen, true, true);
  screen->show();
  ui.pumpUntil([&] { return !screen->model().state().isLoading; });
  ui.settle();
  // One card, above the list, hiding the two genomes listed; filtering does not make another.
  ASSERT_EQ(cards.size(), 1u);
  // A set compares without regard to the list's sort order.
  EXPECT_EQ(cards[0], (std::set<std::string>{"g-1", "g-2"}));
  EXPECT_NE(ui.findByText("pending uploads card"), nullptr);
  screen->model().setFilter("g-1");
  ui.settle();
  EXPECT_EQ(cards.size(), 1u);

  // The app bar's upload action, by keyboard.
  Gtk::Widget* upload = nullptr;
  for (Gtk::Widget* w : ui.findAll({.role = test::Role::button}))
    if (w->get_tooltip_text() == "Add DNA data")
      upload = w;
  ASSERT_NE(upload, nullptr);
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Add DNA data"));
  upload->grab_focus();
  // Return goes to the focused widget, so the focus must have arrived before the key is sent.
  ui.pumpUntil([&] { return upload->is_focus(); });
  ui.pressKey(GDK_KEY_Return);
  EXPECT_EQ(options, 1);
  // The button beside the filter.
  Gtk::Widget* add = ui.findByText("+ Add DNA data");
  ASSERT_NE(add, nullptr);
  ASSERT_TRUE(ui.click(*add));
  EXPECT_EQ(options, 2);
}

TEST_F(AccountsScreenTest, UnlinkedAccountShowsTheNoticeAndCheckAgainLoadsOnceMore) {
  test::UiHarness ui(800, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  auto backend = std::make_unique<LinkingBackend>();
  // Taken before the move: moving the unique_ptr passes on ownership but leaves the object where
  // it is, so the reference stays good while the back end lives.
  LinkingBackend& fake = *backend;
  auto* screen = Gtk::manage(new AccountsScreen(false, false, std::move(backend), clock_));
  root.pack_start(*screen, true, true);
  screen->show();
  ui.pumpUntil([&] { return ui.findFirst<AccountSyncNotice>() != nullptr; });
  // The width builder may rebuild the content once the first allocation settles.
  ui.settle();
  auto* notice = ui.findFirst<AccountSyncNotice>();
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->body().find("ann@example.com"), std::string::npos) << notice->body();
  // An unlinked account must not look like an account without genomes.
  EXPECT_EQ(ui.findByText(AppLocalizations::of(root).acctsNone()), nullptr);
  // "Check again" is teal words on the notice's pale teal, in both themes.
  ui.auditLayout();
  // The audit's resizes rebuild the content.
  notice = ui.findFirst<AccountSyncNotice>();
  ASSERT_NE(notice, nullptr);

  // Set before the click, since the reload reads it when getAccount runs.
  fake.linked = true;
  ASSERT_TRUE(ui.click(notice->checkAgain()));
  ui.pumpUntil([&] {
    auto* table = ui.findFirst<ui::SortableTable>();
    return table != nullptr && table->rowCount() == 1 && table->shownText(0, 0) == "g-9";
  });
  // One load on opening and one from the click. The rebuilds caused by settling and by the audit's
  // resizes must not load again.
  EXPECT_EQ(fake.loads, 2);
  EXPECT_EQ(ui.findFirst<AccountSyncNotice>(), nullptr);
}

// Fails its loads until `working` is set.
class FailingBackend : public ListBackend {
 public:
  bool working = false;
  async::Task<AccountAnswer> getAccount(std::string email) override {
    if (!working)
      throw std::runtime_error("network down");
    // The qualified name calls the base version directly; an unqualified call would come back to
    // this override without end.
    auto answering = ListBackend::getAccount(std::move(email));
    co_return co_await answering;
  }
};

TEST_F(AccountsScreenTest, AFailedLoadOffersTryAgainInsteadOfAnEmptyList) {
  test::UiHarness ui(800, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  auto backend = std::make_unique<FailingBackend>();
  FailingBackend& fake = *backend;
  auto* screen = Gtk::manage(new AccountsScreen(false, false, std::move(backend), clock_));
  root.pack_start(*screen, true, true);
  screen->show();
  // The failure panel is found by its widget name, which does not depend on the language.
  ui.pumpUntil([&] { return ui.findByName("genome-list-failure") != nullptr; });
  EXPECT_EQ(ui.findByText(AppLocalizations::of(root).acctsNone()), nullptr);
  EXPECT_TRUE(test::UiHarness::hasAccessible(ui.accessibleNodes(), "push button", "Try again"));

  fake.working = true;
  Gtk::Widget* retry = ui.findByText("Try again", test::Role::button);
  ASSERT_NE(retry, nullptr);
  retry->grab_focus();
  ui.pressKey(GDK_KEY_Return);
  ui.pumpUntil([&] {
    // The table does not exist while the failure panel is shown, so the null check comes before
    // the row count.
    auto* table = ui.findFirst<ui::SortableTable>();
    return table != nullptr && table->rowCount() == 2;
  });
  EXPECT_EQ(ui.findByName("genome-list-failure"), nullptr);
}

// Counts GTK's CRITICAL lines while it lives (a key sent to a widget that is not realized).
class GtkCriticals {
 public:
  // GLib picks a handler only if its mask covers the message's whole level, so the fatal flag is
  // included to catch criticals that are also marked fatal.
  GtkCriticals()
      : handler_(g_log_set_handler(
            "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
              // A lambda passed as a C callback cannot capture, so the vector arrives through the
              // data pointer.
              static_cast<std::vector<std::string>*>(data)->emplace_back(message);
            },
            &lines_)) {}
  // Runs before lines_ is destroyed, so the handler cannot write to a dead vector.
  ~GtkCriticals() { g_log_remove_handler("Gtk", handler_); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  // Declared before handler_, because members are built in this order and the handler is given
  // this vector's address.
  std::vector<std::string> lines_;
  guint handler_;
};

TEST_F(AccountsScreenTest, AfterAFailedLoadTabMovesOverTheShownControlsOnly) {
  test::UiHarness ui(800, 700);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  auto* home = Gtk::make_managed<Gtk::Button>("Genomes");
  auto* shell = Gtk::make_managed<ui::Shell>(*home);
  root.pack_start(*shell, true, true);
  ui.show(root);
  // The focus starts on the page that the pushed screen will cover, so the test also shows that
  // Tab does not stay behind there.
  home->grab_focus();
  auto* screen =
      Gtk::manage(new AccountsScreen(false, false, std::make_unique<FailingBackend>(), clock_));
  screen->show();
  shell->navigator().push(*screen);
  ui.pumpUntil([&] { return ui.findByName("genome-list-failure") != nullptr; });
  ui.settle();
  Gtk::Widget* filter = ui.findByName("search-field");
  EXPECT_EQ(filter, nullptr) << "the filter of the list is not on the screen";

  // Starts only once the screen has settled, so the lines counted come from the Tab presses and
  // not from building the page.
  GtkCriticals criticals;
  std::vector<std::string> visited;
  for (int i = 0; i < 6; ++i) {
    ui.pressKey(GDK_KEY_Tab);
    Gtk::Widget* focused = ui.window().get_focus();
    ASSERT_NE(focused, nullptr) << "Tab " << i + 1;
    EXPECT_TRUE(focused->get_mapped()) << "Tab " << i + 1 << " reached " << focused->get_name();
    EXPECT_TRUE(focused->is_ancestor(*screen)) << "Tab " << i + 1;
    visited.push_back(test::UiHarness::textOf(*focused));
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(criticals.lines().empty()) << criticals.lines().front();
  EXPECT_NE(std::find(visited.begin(), visited.end(), "Try again"), visited.end());
}

// WithParamInterface adds just the parameter, here the language, since the fixture already derives
// from ::testing::Test.
class NarrowListTest : public AccountsScreenTest,
                       public ::testing::WithParamInterface<std::string> {};

TEST_P(NarrowListTest, TheListLetsTheWindowNarrowTo360) {
  test::UiHarness ui(1280, 800);
  Gtk::Box root;
  LocalizationScope scope(root, {GetParam()});
  ui.show(root);
  auto* screen =
      Gtk::manage(new AccountsScreen(false, false, std::make_unique<ListBackend>(), clock_));
  root.pack_start(*screen, true, true);
  screen->show();
  ui.pumpUntil([&] { return ui.findFirst<ui::SortableTable>() != nullptr; });
  ui.settle();
  int minimum = 0;
  int natural = 0;
  // Measured while the wide table is showing: a window cannot shrink below its content's minimum,
  // so the table itself must allow 360 before the accordion can take over.
  ui.window().get_preferred_width(minimum, natural);
  EXPECT_LE(minimum, 360);
  ASSERT_TRUE(ui.resize(360, 700));
  ui.pumpUntil([&] { return ui.findFirst<ui::ExpanderList>() != nullptr; });
}

INSTANTIATE_TEST_SUITE_P(Languages, NarrowListTest, ::testing::Values("en", "de"));

TEST_F(AccountsScreenTest, LayoutOfTheGenomeList) {
  test::UiHarness ui(1280, 800);
  Gtk::Box root;
  LocalizationScope scope(root, {"en"});
  ui.show(root);
  auto* screen =
      Gtk::manage(new AccountsScreen(false, false, std::make_unique<ListBackend>(), clock_));
  root.pack_start(*screen, true, true);
  screen->show();
  // Waits for both rows and not merely for the table, so the audit measures a filled list.
  ui.pumpUntil([&] {
    auto* table = ui.findFirst<ui::SortableTable>();
    return table != nullptr && table->rowCount() == 2;
  });
  ui.auditLayout();
}

TEST(HubTileCardTest, TrailingIconAndBadgeColourFollowTheTile) {
  const struct {
    HubTileLook look;
    std::string trailing;
  } cases[] = {
      {{.title = "Omnivex Nutrition Report", .icon = "restaurant_menu"}, "chevron_right"},
      {{.title = "Histamine Panel", .icon = "local_florist_outlined", .locked = true}, "lock"},
      {{.title = "Get Your VitaminLab Formula",
        .icon = "local_pharmacy_outlined",
        .external = true},
       "open_in_new"},
  };
  for (const auto& c : cases) {
    int taps = 0;
    HubTileCard card(c.look, [&] { ++taps; });
    EXPECT_EQ(card.trailingIcon(), c.trailing) << c.look.title;
    // Emits the click without a window. The count is 1 in every case, so a locked tile reports its
    // tap like the others.
    card.clicked();
    EXPECT_EQ(taps, 1);
  }
  // The match is case-sensitive: "BETA" is purple, while "beta" gets the same teal as "FREE".
  EXPECT_EQ(hubBadgeColour("BETA").css(), ui::palette::kDeepPurple.css());
  EXPECT_EQ(hubBadgeColour("beta").css(), ui::palette::kTealDark.css());
  EXPECT_EQ(hubBadgeColour("FREE").css(), ui::palette::kTealDark.css());
}

}  // namespace
}  // namespace ov
