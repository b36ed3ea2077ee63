#include "ui/navigator.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "tests/support/ui_harness.h"
#include "ui/app_bar.h"
#include "ui/dialog.h"
#include "ui/palette.h"
#include "ui/shell.h"
#include "ui/shell_lookup.h"
#include "ui/toolkit.h"

namespace ov::ui {
namespace {

using test::Role;
using test::UiHarness;
using namespace std::chrono_literals;

// A page: an app bar over a label.
Gtk::Box& makePage(const std::string& title, bool* destroyed = nullptr) {
  auto* page = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  page->pack_start(*Gtk::manage(new AppBar(title)), Gtk::PACK_SHRINK);
  page->pack_start(*Gtk::manage(new Gtk::Label(title + " body")), Gtk::PACK_EXPAND_WIDGET);
  page->show_all();
  if (destroyed) {
    *destroyed = false;
    g_object_weak_ref(
        G_OBJECT(page->gobj()), [](gpointer flag, GObject*) { *static_cast<bool*>(flag) = true; },
        destroyed);
  }
  return *page;
}

// A page whose entry takes the keyboard focus; notes when its C++ object is gone.
struct FocusedPage : Gtk::Box {
  explicit FocusedPage(bool& freed) : freed_(freed) {
    freed_ = false;
    pack_start(*Gtk::manage(new AppBar("Form")), Gtk::PACK_SHRINK);
    pack_start(entry_, Gtk::PACK_SHRINK);
    show_all();
  }
  ~FocusedPage() override { freed_ = true; }
  bool& freed_;
  Gtk::Entry entry_;
};

struct NavigatorFixture : ::testing::Test {
  UiHarness ui{800, 600};
  Shell shell{makePage("Home")};
  Navigator& nav = shell.navigator();
  void SetUp() override { ui.show(shell); }
};

TEST_F(NavigatorFixture, ReturnCallbackGetsThePoppedResult) {
  std::optional<std::any> returned;
  bool destroyed = false;
  nav.push(makePage("Details", &destroyed), [&](const std::any& r) { returned = r; });
  ui.settle();
  EXPECT_EQ(nav.depth(), 2u);
  EXPECT_NE(ui.findByText("Details body"), nullptr);
  EXPECT_EQ(ui.findByText("Home body"), nullptr);  // the page below is not shown

  EXPECT_TRUE(nav.pop(std::string("saved")));
  ASSERT_TRUE(returned.has_value());
  EXPECT_EQ(std::any_cast<std::string>(*returned), "saved");
  ui.settle();
  EXPECT_NE(ui.findByText("Home body"), nullptr);
  EXPECT_TRUE(destroyed);   // released once its handlers were done
  EXPECT_FALSE(nav.pop());  // the first page stays
  EXPECT_EQ(nav.depth(), 1u);
}

TEST_F(NavigatorFixture, APushedPageShowsWhatItShowsAndKeepsHiddenWhatItHid) {
  // A page with one state's widgets shown and the other's hidden, as a screen renders its state.
  auto& page = makePage("Upload");
  auto* idle = Gtk::manage(new Gtk::Label("No upload running"));
  auto* running = Gtk::manage(new Gtk::Label("Pause"));
  page.pack_start(*idle, Gtk::PACK_SHRINK);
  page.pack_start(*running, Gtk::PACK_SHRINK);
  page.show_all();
  running->hide();
  nav.push(page);
  ui.settle();
  EXPECT_NE(ui.findByText("Upload body"), nullptr);
  EXPECT_NE(ui.findByText("No upload running"), nullptr);
  EXPECT_EQ(ui.findByText("Pause"), nullptr);
  EXPECT_FALSE(running->get_visible());
}

TEST_F(NavigatorFixture, AppBarShowsBackOnlyAboveTheFirstPage) {
  auto* homeBar = ui.findFirst<AppBar>();
  ASSERT_NE(homeBar, nullptr);
  EXPECT_FALSE(homeBar->showsBack());

  int returns = 0;
  std::any last = 1;
  nav.push(makePage("Second"), [&](const std::any& r) {
    ++returns;
    last = r;
  });
  ui.settle();
  Gtk::Widget* back = ui.find({{}, Role::button, "back"});
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->get_tooltip_text(), "Back");
  ASSERT_TRUE(ui.click(*back));
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(last.has_value());  // closed without a result
  EXPECT_EQ(nav.depth(), 1u);
}

TEST_F(NavigatorFixture, BackKeysPopThePage) {
  struct Case {
    guint key;
    GdkModifierType modifiers;
    bool pops;
  } cases[] = {
      {GDK_KEY_Escape, GdkModifierType(0), true},
      {GDK_KEY_Left, GDK_MOD1_MASK, true},
      {GDK_KEY_Left, GdkModifierType(0), false},
      {GDK_KEY_Escape, GDK_CONTROL_MASK, false},
  };
  for (const auto& c : cases) {
    int returns = 0;
    nav.push(makePage("Pushed"), [&](const std::any&) { ++returns; });
    ui.settle();
    ui.pressKey(c.key, c.modifiers);
    EXPECT_EQ(returns, c.pops ? 1 : 0) << c.key;
    nav.popToRoot();
  }
  ui.pressKey(GDK_KEY_Escape);  // nothing below the first page
  EXPECT_EQ(nav.depth(), 1u);
}

TEST_F(NavigatorFixture, NoPageChangesUnderAModalDialog) {
  nav.push(makePage("Pushed"));
  ui.settle();
  bool closed = false;
  showDialog(shell, *Gtk::manage(new Gtk::Label("Sure?")), {.dismissible = false},
             [&](const std::any&) { closed = true; });
  ui.settle();
  ui.pressKey(GDK_KEY_Escape);
  ui.pressKey(GDK_KEY_Left, GDK_MOD1_MASK);
  EXPECT_FALSE(closed);
  EXPECT_EQ(nav.depth(), 2u);
}

TEST_F(NavigatorFixture, APageCanPopItselfFromItsOwnButton) {
  std::any result;
  auto& page = makePage("Form");
  auto* save = Gtk::manage(new Gtk::Button("Save"));
  save->signal_clicked().connect([save] { Navigator::of(*save)->pop(42); });
  page.pack_start(*save, Gtk::PACK_SHRINK);
  save->show();
  nav.push(page, [&](const std::any& r) { result = r; });
  ui.settle();
  ASSERT_TRUE(ui.click(*ui.findByText("Save", Role::button)));
  EXPECT_EQ(std::any_cast<int>(result), 42);
}

TEST(ShellLookupTest, WidgetsFindTheNearestNavigatorAndTheirShellsPartsAndNothingOutside) {
  UiHarness ui;
  auto& outerLabel = *Gtk::manage(new Gtk::Label("outer"));
  auto& innerLabel = *Gtk::manage(new Gtk::Label("inner"));
  auto& nested = *Gtk::manage(new Navigator(innerLabel));
  auto& root = *Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  root.pack_start(outerLabel, Gtk::PACK_SHRINK);
  root.pack_start(nested, Gtk::PACK_EXPAND_WIDGET);
  auto& shell = *Gtk::manage(new Shell(root));
  ui.show(shell);

  EXPECT_EQ(Navigator::of(outerLabel), &shell.navigator());
  EXPECT_EQ(Navigator::of(innerLabel), &nested);
  EXPECT_EQ(SnackbarHost::of(innerLabel), &shell.snackbars());
  ShellParts* parts = shellPartsOf(innerLabel);
  ASSERT_NE(parts, nullptr);
  EXPECT_EQ(parts->modals, static_cast<ModalHost*>(&shell));

  Gtk::Label loose("loose");
  EXPECT_EQ(shellPartsOf(loose), nullptr);
  EXPECT_EQ(Navigator::of(loose), nullptr);
  EXPECT_EQ(SnackbarHost::of(loose), nullptr);
}

TEST_F(NavigatorFixture, ClosedPagesAreFreedEvenWhenTheyHadTheFocus) {
  auto& home = *Gtk::manage(new Gtk::Entry());  // somewhere for the focus to go back to
  static_cast<Gtk::Box*>(nav.top())->pack_start(home, Gtk::PACK_SHRINK);
  home.show();
  auto settings = Gtk::Settings::get_default();
  struct Case {
    bool homeFocusable;
    bool animated;  // the slide keeps the leaving page drawn for a while
  } cases[] = {{true, false}, {false, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.homeFocusable << c.animated);
    home.set_can_focus(c.homeFocusable);
    settings->property_gtk_enable_animations() = c.animated;
    bool freed[3] = {};
    for (bool& flag : freed) {
      auto* page = Gtk::manage(new FocusedPage(flag));
      nav.push(*page);
      ui.settle();
      page->entry_.grab_focus();
      ASSERT_TRUE(page->entry_.is_focus());
    }
    ASSERT_TRUE(nav.pop());  // one alone
    ui.pumpUntil([&] { return freed[2]; });
    EXPECT_FALSE(freed[1]);
    nav.popToRoot();  // the rest at once
    ui.pumpUntil([&] { return freed[0] && freed[1]; });
    EXPECT_EQ(nav.depth(), 1u);
  }
  settings->property_gtk_enable_animations() = false;
}

// GTK takes a window's minimum height at its minimum width, where wrapped text has the most lines:
// passed up, a page of wrapped text made the window taller than the screen (the report chat took
// a 720 px window to 824 px, its message field below a 800 px screen's edge).
TEST_F(NavigatorFixture, APageTallerThanTheWindowScrollsInsteadOfGrowingIt) {
  Gtk::Box& page = makePage("Long");
  std::string sentences;
  for (int i = 0; i < 80; ++i)
    sentences += "Every line of this page wraps at the narrowest width the page allows. ";
  auto* text = Gtk::manage(new Gtk::Label(sentences));
  text->set_line_wrap(true);
  text->set_max_width_chars(1);
  auto* last = Gtk::manage(new Gtk::Button("Send"));
  page.pack_start(*text, Gtk::PACK_SHRINK);
  page.pack_start(*last, Gtk::PACK_SHRINK);
  page.show_all();
  nav.push(page);
  ui.settle();
  EXPECT_EQ(ui.window().get_allocated_height(), 600);
  // What lies below the window is reached by scrolling: the focused control is brought into view.
  last->grab_focus();
  ui.settle();
  int x = 0, y = 0;
  ASSERT_TRUE(last->translate_coordinates(ui.window(), 0, 0, x, y));
  EXPECT_GE(y, 0);
  EXPECT_LE(y + last->get_allocated_height(), 600);
  // A page that fits still fills the window.
  nav.pop();
  ui.settle();
  EXPECT_EQ(nav.top()->get_allocated_height(), 600);
}

// A page's bar in a colour of its own (the forum's teal): the back arrow and the title take the
// text colour that reads on it. The dark arrow read at 2.75:1 on the teal.
class ColouredBarTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { initToolkit(); }
  void TearDown() override {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
  }
};

TEST_P(ColouredBarTest, BackArrowAndTitleReadOnTheBar) {
  const bool dark = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  const ThemeVariant variant = dark ? ThemeVariant::dark : ThemeVariant::light;
  UiHarness ui{400, 300};
  Shell shell{makePage("Home")};
  ui.show(shell);
  auto* page = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL));
  auto* bar = Gtk::manage(new AppBar("Post"));
  bar->setBackground(palette::kTeal);
  page->pack_start(*bar, Gtk::PACK_SHRINK);
  page->show_all();
  shell.navigator().push(*page);
  ui.settle();
  const Rgba barColour = forVariant(palette::kTeal, variant);
  ASSERT_TRUE(bar->backButton().get_mapped());
  Gtk::Widget* arrow = bar->backButton().get_image();
  ASSERT_NE(arrow, nullptr);
  // The arrow's shaft runs through the middle of the icon.
  int x = 0, y = 0;
  ASSERT_TRUE(arrow->translate_coordinates(ui.window(), arrow->get_allocated_width() / 2,
                                           arrow->get_allocated_height() / 2, x, y));
  const std::set<std::uint32_t> shaft = ui.coloursIn(x, y, x + 1, y + 1);
  ASSERT_EQ(shaft.size(), 1u);
  const Rgba drawn = Rgba::fromArgb(0xFF000000 | *shaft.begin());
  EXPECT_GE(contrastRatio(drawn, barColour), 4.5)
      << "back arrow " << drawn.css() << " on " << barColour.css();
  const Gdk::RGBA title = bar->titleLabel().get_style_context()->get_color();
  EXPECT_GE(contrastRatio({title.get_red(), title.get_green(), title.get_blue()}, barColour), 4.5)
      << "title on " << barColour.css();
  ui.screenshot(dark ? "teal_app_bar_dark.png" : "teal_app_bar.png");
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ColouredBarTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace ov::ui
