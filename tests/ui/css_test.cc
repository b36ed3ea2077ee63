#include "ui/css.h"

#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/ui_harness.h"
#include "ui/css_parse.h"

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
  takeCssFailures();
}

// A text that does not parse is recorded even where a handler catches the failure: in the
// process, and in the file a walk of the real program reads. A reloaded theme never throws.
TEST(WidgetCss, TextsThatDoNotParseAreRecordedForTheWalk) {
  test::UiHarness ui(300, 200);
  const std::string file = std::filesystem::temp_directory_path() /
                           ("orvanta-css-failures-" + std::to_string(getpid()) + ".txt");
  ASSERT_EQ(setenv("ORVANTA_CSS_FAILURES", file.c_str(), 1), 0);
  takeCssFailures();
  Gtk::Label label("x");
  setWidgetCss(label, "color: #00695C;");
  EXPECT_THROW(setWidgetCss(label, "text-decoration: underline dotted;"), std::invalid_argument);
  auto provider = parseCss("label { color: #00695C; }");
  EXPECT_TRUE(reloadCss(provider->gobj(), "label { color: #263238; }"));
  EXPECT_FALSE(reloadCss(provider->gobj(), "label { colour: red; }"));
  unsetenv("ORVANTA_CSS_FAILURES");

  const std::vector<std::string> failures = takeCssFailures();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("underline dotted"), std::string::npos) << failures[0];
  EXPECT_NE(failures[1].find("colour: red"), std::string::npos) << failures[1];
  EXPECT_TRUE(takeCssFailures().empty());
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  EXPECT_EQ(lines, failures);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace ov::ui
