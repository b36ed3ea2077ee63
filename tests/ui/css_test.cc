#include "ui/css.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <stdexcept>

#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

Gdk::RGBA colourOf(Gtk::Widget& widget) {
  auto context = widget.get_style_context();
  return context->get_color(context->get_state());
}

TEST(WidgetCss, SameRulesOnManyWidgetsAndReplacingThemOnOne) {
  test::UiHarness ui(300, 200);
  Gtk::Box box(Gtk::ORIENTATION_VERTICAL);
  Gtk::Label first("first"), second("second"), third("third");
  for (Gtk::Label* label : {&first, &second, &third})
    box.pack_start(*label);
  ui.show(box);
  setWidgetCss(first, "color: #ff0000;");
  setWidgetCss(second, "color: #ff0000;");
  setWidgetCss(third, "color: #0000ff;");
  EXPECT_EQ(colourOf(first).to_string(), "rgb(255,0,0)");
  EXPECT_EQ(colourOf(second).to_string(), "rgb(255,0,0)");
  EXPECT_EQ(colourOf(third).to_string(), "rgb(0,0,255)");

  // Rules given again replace the earlier ones on that widget only.
  setWidgetCss(first, "color: #00ff00;");
  EXPECT_EQ(colourOf(first).to_string(), "rgb(0,255,0)");
  EXPECT_EQ(colourOf(second).to_string(), "rgb(255,0,0)");
  setWidgetCss(first, "font-weight: bold;");
  EXPECT_NE(colourOf(first).to_string(), "rgb(0,255,0)");
  EXPECT_EQ(colourOf(second).to_string(), "rgb(255,0,0)");
}

// Glib::Error is no std::exception: as one, a bad rule would slip past every handler that shows
// a failure (a report screen then spun for good).
TEST(WidgetCss, RulesThatDoNotParseFailAsAStdException) {
  test::UiHarness ui(300, 200);
  Gtk::Label label("x");
  EXPECT_THROW(setWidgetCss(label, "border-left: 2px solid rgba(0,128,128,0,300000);"),
               std::invalid_argument);
}

}  // namespace
}  // namespace ov::ui
