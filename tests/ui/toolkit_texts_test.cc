#include "ui/toolkit_texts.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/popover.h>

#include <string>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

// A label that shows the toolkit's word for "back" wherever it is.
struct BackWord : Gtk::Label {
  BackWord() {
    watchToolkitTexts(*this, [this](const ToolkitTexts& texts) {
      ++renders;
      set_text(texts.back);
    });
  }
  int renders = 0;
};

TEST(ToolkitTexts, WidgetsTakeTheTextsOfTheRootAboveThemAndFollowTheirChanges) {
  test::UiHarness ui(320, 200);
  Gtk::Box root(Gtk::ORIENTATION_VERTICAL);
  ui.show(root);
  BackWord word;
  EXPECT_EQ(word.get_text(), "Back") << "English outside every root";

  provideToolkitTexts(root, {.back = "Zurück"});
  root.pack_start(word);
  EXPECT_EQ(word.get_text(), "Zurück");
  const int renders = word.renders;
  provideToolkitTexts(root, {.back = "Zurück"});
  EXPECT_EQ(word.renders, renders) << "the same texts render nothing again";
  provideToolkitTexts(root, {.back = "Retour"});
  EXPECT_EQ(word.get_text(), "Retour");

  // A popover continues at the widget it points at.
  Gtk::Button anchor("Menu");
  root.pack_start(anchor);
  Gtk::Popover popover(anchor);
  BackWord inPopover;
  popover.add(inPopover);
  EXPECT_EQ(inPopover.get_text(), "Retour");

  root.remove(word);
  EXPECT_EQ(word.get_text(), "Back");
  provideToolkitTexts(root, {.back = "Terug"});
  EXPECT_EQ(word.get_text(), "Back") << "a widget taken out no longer follows the root";
  EXPECT_EQ(inPopover.get_text(), "Terug");
}

}  // namespace
}  // namespace ov::ui
