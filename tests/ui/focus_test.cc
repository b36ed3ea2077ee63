#include "ui/focus.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/stack.h>

#include <string>
#include <vector>

#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/app_bar.h"
#include "ui/dialog.h"
#include "ui/pane_cycle.h"
#include "ui/shell.h"
#include "ui/snackbar_host.h"

namespace ov::ui {
namespace {

using test::UiHarness;
using namespace std::chrono_literals;

// A page: an app bar, then a button, then (optionally) a text field.
struct Page : Gtk::Box {
  explicit Page(bool withField) : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    pack_start(*Gtk::make_managed<AppBar>("Page"), Gtk::PACK_SHRINK);
    pack_start(button, Gtk::PACK_SHRINK);
    if (withField)
      pack_start(field, Gtk::PACK_SHRINK);
    show_all();  // a page shows its own widgets
  }
  Gtk::Button button{"Open"};
  Gtk::Entry field;
};

struct FocusFixture : ::testing::Test {
  UiHarness ui{800, 600};
  Page* home = Gtk::make_managed<Page>(false);
  Shell shell{*home};
  Navigator& nav = shell.navigator();
  void SetUp() override { ui.show(shell); }
  Gtk::Widget* focused() { return ui.window().get_focus(); }
};

TEST_F(FocusFixture, NewPageFocusesItsFirstFieldAndClosingGivesTheFocusBack) {
  home->button.grab_focus();
  auto* form = Gtk::make_managed<Page>(true);
  nav.push(*form);
  ui.settle();
  EXPECT_EQ(focused(), &form->field) << "the first field, not the first button";

  nav.pop();
  ui.settle();
  EXPECT_EQ(focused(), &home->button) << "back on the control that opened the page";

  // A page without a field: its first control; nothing of the page below keeps the keys.
  auto* plain = Gtk::make_managed<Page>(false);
  nav.push(*plain);
  ui.settle();
  ASSERT_NE(focused(), nullptr);
  EXPECT_TRUE(focused()->is_ancestor(*plain));
}

TEST_F(FocusFixture, EscapeClearsTheFieldBeforeItClosesThePage) {
  auto* form = Gtk::make_managed<Page>(true);
  int returns = 0;
  nav.push(*form, [&](const std::any&) { ++returns; });
  ui.settle();
  ui.type(form->field, "vitamin");
  ASSERT_EQ(form->field.get_text(), "vitamin");

  ui.pressKey(GDK_KEY_Left, GDK_MOD1_MASK);  // Alt+Left stays in the field with text
  EXPECT_EQ(nav.depth(), 2u);
  EXPECT_EQ(form->field.get_text(), "vitamin");

  ui.pressKey(GDK_KEY_Escape);
  EXPECT_EQ(form->field.get_text(), "");
  EXPECT_EQ(nav.depth(), 2u) << "the first Escape only clears the text";
  EXPECT_EQ(returns, 0);

  ui.pressKey(GDK_KEY_Escape);
  EXPECT_EQ(nav.depth(), 1u);
  EXPECT_EQ(returns, 1);
}

// What screen readers count as on screen.
bool showing(Gtk::Widget& widget) {
  AtkStateSet* states = atk_object_ref_state_set(widget.get_accessible()->gobj());
  const bool shown = atk_state_set_contains_state(states, ATK_STATE_SHOWING);
  g_object_unref(states);
  return shown;
}

TEST_F(FocusFixture, TabBringsAControlBelowTheFoldIntoViewAndOntoTheScreenReadersScreen) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  // A stack has a window of its own: its cards' allocations are relative to it.
  auto* stack = Gtk::make_managed<Gtk::Stack>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  std::vector<Gtk::Button*> cards;
  for (int i = 0; i < 30; ++i) {
    cards.push_back(Gtk::make_managed<Gtk::Button>("Card " + std::to_string(i)));
    cards.back()->set_size_request(-1, 80);
    column->pack_start(*cards.back(), Gtk::PACK_SHRINK);
  }
  stack->add(*column, "cards");
  scroller->add(*stack);
  page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  nav.push(*page);
  ui.settle();
  auto adjustment = scroller->get_vadjustment();
  ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size() * 2);
  EXPECT_EQ(adjustment->get_value(), 0);
  EXPECT_TRUE(showing(*cards.front()));
  EXPECT_FALSE(showing(*cards.back())) << "below the fold";

  // Shift+Tab from the first card wraps round to the last one, at the bottom, where screen
  // readers see it and the page around it, and no longer the first card.
  ui.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  ui.settle();
  ASSERT_EQ(focused(), cards.back());
  EXPECT_DOUBLE_EQ(adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size());
  EXPECT_TRUE(showing(*cards.back()));
  EXPECT_TRUE(showing(*scroller->get_child())) << "the scrolled page itself";
  EXPECT_TRUE(showing(*stack));
  EXPECT_FALSE(showing(*cards.front()));

  // Tab goes on from there, back to the top.
  ui.pressKey(GDK_KEY_Tab);
  ui.settle();
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(adjustment->get_value(), 0) << UiHarness::textOf(*focused());
  EXPECT_TRUE(showing(*cards.front()));
  EXPECT_FALSE(showing(*cards.back()));
}

TEST_F(FocusFixture, ClosedDialogGivesTheFocusBackToItsOpener) {
  home->button.grab_focus();
  auto* ok = Gtk::make_managed<Gtk::Button>("OK");
  showDialog(shell, *ok, {}, nullptr);
  ui.settle();
  EXPECT_EQ(focused(), ok);
  ui.pressKey(GDK_KEY_Escape);
  ui.settle();
  EXPECT_EQ(shell.modalCount(), 0u);
  EXPECT_EQ(focused(), &home->button);
}

TEST(AccessibleTest, IconControlsLabelsAndNotifications) {
  UiHarness ui;
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* icon = Gtk::make_managed<Gtk::Button>();
  auto* title = Gtk::make_managed<Gtk::Label>("Email");
  auto* entry = Gtk::make_managed<Gtk::Entry>();
  box->pack_start(*icon);
  box->pack_start(*title);
  box->pack_start(*entry);
  ui.show(*box);

  EXPECT_EQ(accessibleName(*icon), "");
  nameIconControl(*icon, "Copy Orvanta ID");
  EXPECT_EQ(accessibleName(*icon), "Copy Orvanta ID");
  EXPECT_EQ(icon->get_tooltip_text(), "Copy Orvanta ID");

  linkLabel(*title, *entry);
  EXPECT_EQ(accessibleName(*entry), "Email");
  AtkObject* entryObject = entry->get_accessible()->gobj();
  AtkRelationSet* relations = atk_object_ref_relation_set(entryObject);
  EXPECT_TRUE(atk_relation_set_contains(relations, ATK_RELATION_LABELLED_BY));
  g_object_unref(relations);
  title->set_text("E-Mail");
  linkLabel(*title, *entry);  // again after the title changed
  EXPECT_EQ(accessibleName(*entry), "E-Mail");

  Shell shell{*Gtk::make_managed<Gtk::Label>("page")};
  ui.show(shell);
  shell.snackbars().show(std::string("Saved"));
  ui.settle();
  bool announced = false;
  for (const auto& node : ui.accessibleNodes())
    announced = announced || (node.role == "notification" && node.name == "Saved");
  EXPECT_TRUE(announced);
}

// A page of three panes (an app bar, a sidebar, a conversation) and a control outside them.
struct PanedPage : Gtk::Box {
  PanedPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    pack_start(bar, Gtk::PACK_SHRINK);
    pack_start(row, Gtk::PACK_EXPAND_WIDGET);
    row.pack_start(side, Gtk::PACK_SHRINK);
    row.pack_start(conversation, Gtk::PACK_EXPAND_WIDGET);
    side.pack_start(first, Gtk::PACK_SHRINK);
    side.pack_start(second, Gtk::PACK_SHRINK);
    conversation.pack_start(composer, Gtk::PACK_SHRINK);
    markPane(bar);
    markPane(side);
    markPane(conversation);
    show_all();
  }
  AppBar bar{"Chat"};
  Gtk::Box row{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Box side{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box conversation{Gtk::ORIENTATION_VERTICAL};
  Gtk::Button first{"First conversation"};
  Gtk::Button second{"Second conversation"};
  Gtk::Entry composer;
};

TEST_F(FocusFixture, F6MovesBetweenPanesAndBackToTheControlEachHadLast) {
  auto* page = Gtk::make_managed<PanedPage>();
  nav.push(*page);
  ui.settle();
  ASSERT_EQ(focused(), &page->composer);
  const auto in = [&](Gtk::Widget& pane) { return focused() && focused()->is_ancestor(pane); };

  ui.pressKey(GDK_KEY_F6);
  EXPECT_TRUE(in(page->bar)) << "from the last pane round to the first";
  ui.pressKey(GDK_KEY_F6);
  EXPECT_EQ(focused(), &page->first);
  ui.pressKey(GDK_KEY_Tab);
  ASSERT_EQ(focused(), &page->second);
  ui.pressKey(GDK_KEY_F6);
  EXPECT_EQ(focused(), &page->composer);
  ui.pressKey(GDK_KEY_F6, GDK_SHIFT_MASK);
  EXPECT_EQ(focused(), &page->second) << "back on the control the sidebar had last";

  // A hidden pane is passed over.
  page->side.hide();
  ui.settle();
  page->composer.grab_focus();
  ui.pressKey(GDK_KEY_F6);
  EXPECT_TRUE(in(page->bar));
  ui.pressKey(GDK_KEY_F6);
  EXPECT_EQ(focused(), &page->composer);
}

TEST_F(FocusFixture, F6LeavesTheFocusOnAPageWithoutPanes) {
  auto* form = Gtk::make_managed<Page>(true);
  nav.push(*form);
  ui.settle();
  ASSERT_EQ(focused(), &form->field);
  ui.pressKey(GDK_KEY_F6);
  EXPECT_EQ(focused(), &form->field);
  EXPECT_EQ(nav.depth(), 2u);
}

// A page that loads first: its form (with a field) is a stack page not shown yet.
struct LoadingPage : Gtk::Box {
  LoadingPage() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    pack_start(*Gtk::make_managed<AppBar>("Loading page"), Gtk::PACK_SHRINK);
    form.pack_start(field, Gtk::PACK_SHRINK);
    form.pack_start(send, Gtk::PACK_SHRINK);
    body.add(loading, "loading");
    body.add(form, "form");
    body.add(failed, "failed");
    pack_start(body, Gtk::PACK_EXPAND_WIDGET);
    show_all();
    body.set_visible_child("loading");
  }
  Gtk::Stack body;
  Gtk::Label loading{"Loading"};
  Gtk::Box form{Gtk::ORIENTATION_VERTICAL};
  Gtk::Entry field;
  Gtk::Button send{"Send"};
  Gtk::Button failed{"Try again"};
};

TEST_F(FocusFixture, AFieldNotShownYetTakesTheFocusOnlyOnceItsPageIsShown) {
  const struct {
    const char* shown;  // what the page shows once loaded
    bool fieldFocused;
  } cases[] = {{"form", true}, {"failed", false}};
  for (const auto& c : cases) {
    auto* page = Gtk::make_managed<LoadingPage>();
    nav.push(*page);
    ui.settle();
    ASSERT_NE(focused(), nullptr) << c.shown;
    EXPECT_NE(focused(), &page->field) << c.shown << ": the form is not on the screen yet";
    EXPECT_TRUE(focused()->get_mapped()) << c.shown;
    page->body.set_visible_child(c.shown);
    ui.settle();
    ui.settle();
    EXPECT_EQ(focused() == &page->field, c.fieldFocused) << c.shown;
    ASSERT_NE(focused(), nullptr) << c.shown;
    EXPECT_TRUE(focused()->get_mapped()) << c.shown;
    nav.pop();
    ui.settle();
  }
}

TEST_F(FocusFixture, AKeyNeverGoesToAWidgetThatIsNotShown) {
  auto* page = Gtk::make_managed<LoadingPage>();
  nav.push(*page);
  ui.settle();
  page->body.set_visible_child("failed");
  ui.settle();
  // Whatever grabs it, a field on a page the stack does not show must not get the keys.
  page->field.grab_focus();
  ASSERT_EQ(focused(), &page->field);
  std::vector<std::string> criticals;
  const guint handler = g_log_set_handler(
      "Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL),
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
        static_cast<std::vector<std::string>*>(data)->emplace_back(message);
      },
      &criticals);
  ui.pressKey(GDK_KEY_a);
  ui.pressKey(GDK_KEY_Tab);
  g_log_remove_handler("Gtk", handler);
  EXPECT_TRUE(criticals.empty()) << criticals.front();
  EXPECT_EQ(page->field.get_text(), "");
  ASSERT_NE(focused(), nullptr);
  EXPECT_TRUE(focused()->get_mapped());
  EXPECT_TRUE(focused()->is_ancestor(*page));
}

}  // namespace
}  // namespace ov::ui
