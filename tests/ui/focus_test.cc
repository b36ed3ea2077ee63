#include "ui/focus.h"

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <string>

#include "tests/support/ui_harness.h"
#include "ui/accessible.h"
#include "ui/app_bar.h"
#include "ui/dialog.h"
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

TEST_F(FocusFixture, TabBringsAControlBelowTheFoldIntoView) {
  auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  Gtk::Button* last = nullptr;
  for (int i = 0; i < 30; ++i) {
    last = Gtk::make_managed<Gtk::Button>("Card " + std::to_string(i));
    last->set_size_request(-1, 80);
    column->pack_start(*last, Gtk::PACK_SHRINK);
  }
  scroller->add(*column);
  page->pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
  nav.push(*page);
  ui.settle();
  auto adjustment = scroller->get_vadjustment();
  ASSERT_GT(adjustment->get_upper(), adjustment->get_page_size() * 2);
  EXPECT_EQ(adjustment->get_value(), 0);

  // Shift+Tab from the first card wraps round to the last one, at the bottom.
  ui.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  ui.settle();
  ASSERT_EQ(focused(), last);
  EXPECT_DOUBLE_EQ(adjustment->get_value(), adjustment->get_upper() - adjustment->get_page_size());

  // Tab goes on from there, back to the top.
  ui.pressKey(GDK_KEY_Tab);
  ui.settle();
  ASSERT_NE(focused(), nullptr);
  EXPECT_EQ(adjustment->get_value(), 0) << UiHarness::textOf(*focused());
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

}  // namespace
}  // namespace ov::ui
