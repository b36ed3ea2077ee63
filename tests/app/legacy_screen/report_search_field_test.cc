#include "app/legacy_reports/report_search_field.h"

#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include "tests/support/ui_harness.h"

namespace ov {
namespace {

// The report's field has a frame of its own; an empty field still keeps a node for the clear
// button, which must not draw that frame as a dot at the field's end.
TEST(ReportSearchField, AnEmptyFieldDrawsNothingAtItsEnd) {
  for (const bool typedAndCleared : {false, true}) {
    for (const bool dark : {false, true}) {
      SCOPED_TRACE(std::string(dark ? "dark" : "light") + (typedAndCleared ? ", cleared" : ""));
      test::UiHarness ui(400, 80);
      Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
      ReportSearchField field("Search this report", nullptr);
      ui.show(field);
      if (typedAndCleared) {
        ui.type(field, "mthfr");
        field.clear();
      }
      ui.window().set_focus_visible(false);
      ui.window().unset_focus();
      ui.settle();
      int x = 0, y = 0;
      ASSERT_TRUE(field.translate_coordinates(ui.window(), 0, 0, x, y));
      const int right = x + field.get_allocated_width();
      const int middle = y + field.get_allocated_height() / 2;
      EXPECT_EQ(ui.coloursIn(right - 44, middle - 6, right - 4, middle + 6).size(), 1u);
      ui.screenshot(dark ? "report_search_field_empty_dark.png" : "report_search_field_empty.png",
                    4.0);
    }
  }
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
}

}  // namespace
}  // namespace ov
