#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task_scope.h"
#include "tests/support/ui_harness.h"
#include "ui/bottom_sheet.h"
#include "ui/confirm_dialog.h"
#include "ui/dialog.h"
#include "ui/popup.h"
#include "ui/shell.h"

namespace ov::ui {
namespace {

using test::Role;
using test::UiHarness;

Gtk::Widget& tallContent(int lines) {
  auto* box = Gtk::manage(new Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4));
  for (int i = 0; i < lines; ++i) {
    box->pack_start(*Gtk::manage(new Gtk::Label("line " + std::to_string(i))), Gtk::PACK_SHRINK);
  }
  return *box;
}

struct ModalFixture : ::testing::Test {
  UiHarness ui{400, 800};
  Gtk::Label page{"page"};
  Shell shell{page};
  std::optional<std::any> closedWith;
  ModalLayer::OnClosed recordClose() {
    return [this](const std::any& r) { closedWith = r; };
  }
  void SetUp() override { ui.show(shell); }
};

TEST_F(ModalFixture, SheetDragStaysWithinItsLimits) {
  auto& sheet = showBottomSheet(shell, tallContent(100),
                                {.extent = {0.25, 0.5, 0.75}, .dismissible = false}, recordClose());
  ui.settle();
  Gtk::Widget* box = ui.findByName("sheet");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->get_allocated_height(), 400);

  struct Step {
    double dy;
    int height;
  } steps[] = {
      {-300, 600},  // up past the maximum: 75 %
      {100, 500},
      {-20, 520},
      {1000, 200},  // down past the minimum of a sheet that stays: 25 %
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(ui.drag(sheet.handle(), 0, step.dy));
    EXPECT_EQ(box->get_allocated_height(), step.height) << step.dy;
  }
  // Neither a click above it nor Escape closes it.
  ui.clickAt(sheet, 200, 50);
  ui.pressKey(GDK_KEY_Escape);
  EXPECT_FALSE(closedWith.has_value());
  EXPECT_EQ(shell.modalCount(), 1u);
  // Its content scrolls inside it.
  EXPECT_NE(ui.findFirst<Gtk::ScrolledWindow>(), nullptr);
}

TEST_F(ModalFixture, DismissibleSheetClosesWhenDraggedDownOrTappedAbove) {
  auto& first = showBottomSheet(shell, tallContent(3), {}, recordClose());
  ui.settle();
  ASSERT_TRUE(ui.drag(first.handle(), 0, 350));  // 0.5 → below half the minimum
  EXPECT_TRUE(closedWith.has_value());
  EXPECT_EQ(shell.modalCount(), 0u);

  closedWith.reset();
  auto& second = showBottomSheet(shell, tallContent(3), {}, recordClose());
  ui.settle();
  ASSERT_TRUE(ui.drag(second.handle(), 0, 150));  // 0.3125: settles, stays
  EXPECT_FALSE(closedWith.has_value());
  ui.clickAt(second, 200, 100);
  EXPECT_TRUE(closedWith.has_value());
}

TEST_F(ModalFixture, DialogWidthLimitsAndOutsideClicks) {
  ASSERT_TRUE(ui.resize(1280, 720));
  auto& dialog =
      showDialog(shell, tallContent(200),
                 {.maxWidth = 640, .dismissible = false, .closeButton = true}, recordClose());
  ui.settle();
  Gtk::Widget* box = ui.findByName("dialog");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->get_allocated_width(), 640);
  EXPECT_EQ(box->get_allocated_height(), 648);  // 90 % of 720
  // The page below takes no clicks, and the dialog does not close.
  ui.clickAt(dialog, 10, 10);
  ui.pressKey(GDK_KEY_Escape);
  EXPECT_FALSE(closedWith.has_value());
  Gtk::Widget* close = ui.findByName("dialog-close");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->get_tooltip_text(), "Close");
  ASSERT_TRUE(ui.click(*close));
  EXPECT_TRUE(closedWith.has_value());
  EXPECT_EQ(shell.modalCount(), 0u);
}

TEST_F(ModalFixture, DialogResultFromItsContent) {
  ASSERT_TRUE(ui.resize(1000, 700));
  auto* ok = Gtk::manage(new Gtk::Button("OK"));
  ok->signal_clicked().connect([ok] { ModalLayer::closeFrom(*ok, std::string("yes")); });
  showDialog(shell, *ok, {.maxWidth = 300}, recordClose());
  ui.settle();
  EXPECT_EQ(ui.findByName("dialog")->get_allocated_width(), 300);
  ASSERT_TRUE(ui.click(*ui.findByText("OK", Role::button)));
  ASSERT_TRUE(closedWith.has_value());
  EXPECT_EQ(std::any_cast<std::string>(*closedWith), "yes");
}

TEST_F(ModalFixture, PopupIsADialogFrom700PixelsUp) {
  EXPECT_EQ(popupKindFor(699), PopupKind::sheet);
  EXPECT_EQ(popupKindFor(700), PopupKind::dialog);
  struct Case {
    int width;
    const char* layer;
  } cases[] = {{700, "dialog-layer"}, {699, "sheet-layer"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(ui.resize(c.width, 700));
    auto* content = Gtk::manage(new Gtk::Label("About this gene"));
    auto& layer = showPopup(shell, *content, {.maxWidth = 720});
    ui.settle();
    EXPECT_EQ(layer.get_name(), c.layer);
    EXPECT_NE(ui.findByText("About this gene"), nullptr);
    if (Gtk::Widget* dialog = ui.findByName("dialog")) {
      // The content fills the dialog but leaves 28 pixels on the right for the close button.
      EXPECT_EQ(dialog->get_allocated_width(), 652);
      int x = 0, y = 0;
      content->translate_coordinates(*dialog, content->get_allocated_width(), 0, x, y);
      EXPECT_EQ(x, 652 - 28);
      EXPECT_NE(ui.findByName("dialog-close"), nullptr);
    }
    layer.close();
    ui.settle();
  }
}

// What a screen reader says when the focus enters a layer: the nearest dialog around the focus.
struct ReaderView {
  std::string role;
  std::string name;
  std::string description;
};
ReaderView dialogAroundFocus(Gtk::Window& window) {
  Gtk::Widget* focused = window.get_focus();
  if (!focused)
    return {"(no focus)", "", ""};
  for (AtkObject* o = gtk_widget_get_accessible(focused->gobj()); o; o = atk_object_get_parent(o)) {
    const AtkRole role = atk_object_get_role(o);
    if (role == ATK_ROLE_DIALOG || role == ATK_ROLE_ALERT) {
      const char* name = atk_object_get_name(o);
      const char* description = atk_object_get_description(o);
      return {atk_role_get_name(role), name ? name : "", description ? description : ""};
    }
  }
  return {"(none around " + UiHarness::textOf(*focused) + ")", "", ""};
}

Gtk::Widget& question(const std::string& title, const std::string& text, bool field) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  box->pack_start(*Gtk::make_managed<Gtk::Label>(title), Gtk::PACK_SHRINK);
  box->pack_start(*Gtk::make_managed<Gtk::Label>(text), Gtk::PACK_SHRINK);
  if (field)
    box->pack_start(*Gtk::make_managed<Gtk::Entry>(), Gtk::PACK_SHRINK);
  box->pack_start(*Gtk::make_managed<Gtk::Button>("Keep"), Gtk::PACK_SHRINK);
  // A text after the first control is no longer the dialog's message.
  box->pack_start(*Gtk::make_managed<Gtk::Label>("Footnote"), Gtk::PACK_SHRINK);
  box->show_all();
  return *box;
}

TEST_F(ModalFixture, EveryLayerIsADialogNamedByItsTitleWithTheFocusInside) {
  async::TaskScope scope("modal test");
  const struct {
    const char* kind;
    std::function<void()> open;
    ReaderView expected;
    const char* focused;  // text of the control with the focus
  } cases[] = {
      {"confirmation",
       [&] {
         scope.spawn([](Gtk::Widget& anchor) -> async::Task<void> {
           auto asking = askToConfirm(anchor, {.title = "Turn off two-factor authentication?",
                                               .text = "Signing in will need only the password.",
                                               .confirmLabel = "Turn off"});
           co_await asking;
         }(shell));
       },
       {"dialog", "Turn off two-factor authentication?", "Signing in will need only the password."},
       "Cancel"},
      {"dialog with a form",
       [&] { showDialog(shell, question("Rename", "A new name for the group.", true)); },
       {"dialog", "Rename", "A new name for the group."},
       ""},
      {"sheet",
       [&] { showBottomSheet(shell, question("Sources", "Where this comes from.", false)); },
       {"dialog", "Sources", "Where this comes from."},
       "Keep"},
      {"dialog with its own title",
       [&] {
         showDialog(shell, question("Ignored", "Ignored too", false))
             .setAccessibleTexts("Pick a photo", "");
       },
       {"dialog", "Pick a photo", ""},
       "Keep"},
  };
  for (const auto& c : cases) {
    c.open();
    ui.settle();
    ASSERT_EQ(shell.modalCount(), 1u) << c.kind;
    const ReaderView seen = dialogAroundFocus(ui.window());
    EXPECT_EQ(seen.role, c.expected.role) << c.kind;
    EXPECT_EQ(seen.name, c.expected.name) << c.kind;
    EXPECT_EQ(seen.description, c.expected.description) << c.kind;
    Gtk::Widget* focused = ui.window().get_focus();
    ASSERT_NE(focused, nullptr) << c.kind;
    EXPECT_EQ(UiHarness::textOf(*focused), c.focused) << c.kind;
    EXPECT_TRUE(UiHarness::hasAccessible(ui.accessibleNodes(), "dialog", c.expected.name))
        << c.kind;
    ui.pressKey(GDK_KEY_Escape);
    ui.settle();
    ASSERT_EQ(shell.modalCount(), 0u) << c.kind;
  }
}

}  // namespace
}  // namespace ov::ui
