// The states GTK's own theme draws in its blue (a focused field's frame, the focus ring, checked
// boxes, radios and switches), as the window shows them in both themes: the palette's teal,
// readable at 3:1 on the page, with a mark that reads on the fill.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/notebook.h>
#include <gtkmm/radiobutton.h>
#include <gtkmm/settings.h>
#include <gtkmm/switch.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "tests/support/ui_harness.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/toolkit.h"

namespace ov::ui {
namespace {

constexpr std::uint32_t kToolkitBlue = 0x3584E4;

Rgba fromRgb(std::uint32_t rgb) {
  return Rgba::fromArgb(0xFF000000 | rgb);
}

std::uint32_t rgbOf(Rgba colour) {
  const auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255.0)); };
  return channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

// GTK's selection blue and its shades (#3584e4, #4b92e7, #15539e, ...): a saturated hue between
// azure and blue, which no palette colour and no blend of teal with the page has.
bool isToolkitBlue(std::uint32_t rgb) {
  const double r = (rgb >> 16 & 0xFF) / 255.0, g = (rgb >> 8 & 0xFF) / 255.0,
               b = (rgb & 0xFF) / 255.0;
  const double high = std::max({r, g, b}), low = std::min({r, g, b});
  if (high != b || high - low < 0.45 * high)
    return false;
  const double hue = 240 + 60 * (r - g) / (high - low);
  return hue > 200 && hue < 245;
}

// The colour (mark) and background colour (fill) of a checked indicator node of the widget.
std::pair<Rgba, Rgba> checkedIndicatorColours(Gtk::Widget& widget, const char* node) {
  GtkWidgetPath* path = gtk_widget_path_copy(gtk_widget_get_path(widget.gobj()));
  gtk_widget_path_append_type(path, G_TYPE_NONE);
  gtk_widget_path_iter_set_object_name(path, -1, node);
  gtk_widget_path_iter_set_state(path, -1, GTK_STATE_FLAG_CHECKED);
  GtkStyleContext* context = gtk_style_context_new();
  gtk_style_context_set_screen(context, widget.get_screen()->gobj());
  gtk_style_context_set_path(context, path);
  gtk_style_context_set_parent(context, widget.get_style_context()->gobj());
  gtk_style_context_set_state(context, GTK_STATE_FLAG_CHECKED);
  GdkRGBA* mark = nullptr;
  GdkRGBA* fill = nullptr;
  gtk_style_context_get(context, GTK_STATE_FLAG_CHECKED, "color", &mark, "background-color", &fill,
                        nullptr);
  const auto rgba = [](const GdkRGBA* c) { return Rgba{c->red, c->green, c->blue, c->alpha}; };
  std::pair<Rgba, Rgba> colours{rgba(mark), rgba(fill)};
  gdk_rgba_free(mark);
  gdk_rgba_free(fill);
  g_object_unref(context);
  gtk_widget_path_unref(path);
  return colours;
}

TEST(ThemeStates, BlueDetectorKnowsTheToolkitsShadesFromThePalettes) {
  for (std::uint32_t blue : {kToolkitBlue, 0x4B92E7u, 0x15539Eu, 0x1B6ACBu, 0x5D9DE9u})
    EXPECT_TRUE(isToolkitBlue(blue)) << std::hex << blue;
  for (ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    for (Rgba colour : {palette::kTeal, palette::kTealDark, palette::kTextGrey, palette::kWhite,
                        palette::kBorder, palette::kPipOutline, palette::kTealPale})
      EXPECT_FALSE(isToolkitBlue(rgbOf(forVariant(colour, variant)))) << colour.css();
  }
}

class ThemeStatesTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { initToolkit(); }
  void TearDown() override {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
  }
};

TEST_P(ThemeStatesTest, FocusAndCheckedMarksArePaletteTealThatReadsOnThePage) {
  const bool dark = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  const ThemeVariant variant = dark ? ThemeVariant::dark : ThemeVariant::light;
  const std::uint32_t accent = rgbOf(forVariant(palette::kTeal, variant));
  const std::uint32_t page = rgbOf(forVariant(palette::kWhite, variant));

  test::UiHarness ui(420, 320);
  addClasses(ui.window(), {"ov-page"});
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 16);
  column.set_border_width(24);
  Gtk::Entry entry;
  Gtk::RadioButton radio("Radio");
  Gtk::CheckButton check("Check");
  Gtk::Switch toggle;
  Gtk::Switch off;
  Gtk::Button button("Button");
  for (Gtk::Widget* w :
       std::initializer_list<Gtk::Widget*>{&entry, &radio, &check, &toggle, &off, &button}) {
    w->set_halign(Gtk::ALIGN_START);
    column.pack_start(*w, Gtk::PACK_SHRINK);
  }
  entry.set_halign(Gtk::ALIGN_FILL);
  radio.set_active(true);
  check.set_active(true);
  toggle.set_active(true);
  ui.show(column);
  ui.window().set_focus_visible(true);

  struct Seen {
    const char* what;
    Gtk::Widget* widget;
    Gtk::Widget* focus;
    Rgba line = palette::kTeal;  // what marks the state, at 3:1 on the page
  };
  for (const Seen& seen :
       {Seen{"focused entry", &entry, &entry}, Seen{"checked radio", &radio, nullptr},
        Seen{"checked check box", &check, nullptr}, Seen{"switch on", &toggle, nullptr},
        Seen{"switch off", &off, nullptr, palette::kTextGrey},
        Seen{"focused button", &button, &button}, Seen{"focused checked radio", &radio, &radio}}) {
    SCOPED_TRACE(std::string(seen.what) + (dark ? " (dark)" : " (light)"));
    if (seen.focus)
      seen.focus->grab_focus();
    else
      ui.window().unset_focus();
    ui.settle();
    if (seen.focus == &entry)
      ui.screenshot(dark ? "theme_states_entry_dark.png" : "theme_states_entry.png", 2.0);
    int x = 0, y = 0;
    ASSERT_TRUE(seen.widget->translate_coordinates(ui.window(), 0, 0, x, y));
    const auto colours = ui.coloursIn(x, y, x + seen.widget->get_allocated_width(),
                                      y + seen.widget->get_allocated_height());
    const auto blue = std::find_if(colours.begin(), colours.end(), isToolkitBlue);
    EXPECT_EQ(blue, colours.end()) << "toolkit blue #" << std::hex << *blue;
    const std::uint32_t line = rgbOf(forVariant(seen.line, variant));
    EXPECT_TRUE(colours.count(line)) << "no " << std::hex << line;
    EXPECT_EQ(ui.coloursIn(x - 8, y, x - 2, y + 4), std::set<std::uint32_t>{page});
    EXPECT_GE(contrastRatio(fromRgb(line), fromRgb(page)), 3.0);
  }
  // The mark of a checked box or radio, as its indicator's style gives it, reads on the fill.
  for (Gtk::Widget* marked : std::initializer_list<Gtk::Widget*>{&radio, &check}) {
    const char* node = marked == &radio ? "radio" : "check";
    SCOPED_TRACE(node);
    const auto [mark, fill] = checkedIndicatorColours(*marked, node);
    EXPECT_EQ(rgbOf(fill), accent);
    EXPECT_GE(contrastRatio(mark, fill), 3.0) << mark.css() << " on " << fill.css();
  }
  ui.screenshot(dark ? "theme_states_dark.png" : "theme_states.png", 2.0);
}

// On a teal-filled button the ring, drawn inside the button, used to be teal on teal; beside a
// check box's text it used to cover the text's last letter.
TEST_P(ThemeStatesTest, TheFocusRingReadsOnAFilledButtonAndLeavesACheckBoxsTextClear) {
  const bool dark = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  const ThemeVariant variant = dark ? ThemeVariant::dark : ThemeVariant::light;
  const Rgba fill = forVariant(palette::kTeal, variant);

  test::UiHarness ui(420, 200);
  addClasses(ui.window(), {"ov-page"});
  Gtk::Box column(Gtk::ORIENTATION_VERTICAL, 16);
  column.set_border_width(24);
  Gtk::Button filled("Senden");
  addClasses(filled, {"ov-filled-button"});
  Gtk::CheckButton check("Bedingungen gelesen");
  for (Gtk::Widget* w : std::initializer_list<Gtk::Widget*>{&filled, &check}) {
    w->set_halign(Gtk::ALIGN_START);
    column.pack_start(*w, Gtk::PACK_SHRINK);
  }
  ui.show(column);

  // By keyboard, as the ring shows only then.
  check.grab_focus();
  ui.pressKey(GDK_KEY_ISO_Left_Tab, GDK_SHIFT_MASK);
  ASSERT_TRUE(filled.has_focus());
  int x = 0, y = 0;
  ASSERT_TRUE(filled.translate_coordinates(ui.window(), 0, 0, x, y));
  const int middle = y + filled.get_allocated_height() / 2;
  // The ring's two pixels at the middle of the left side.
  const auto ring = ui.coloursIn(x, middle - 2, x + 2, middle + 2);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_GE(contrastRatio(fromRgb(*ring.begin()), fill), 3.0)
      << std::hex << *ring.begin() << " on " << fill.css();

  ui.pressKey(GDK_KEY_Tab);
  ASSERT_TRUE(check.has_focus());
  auto* text = check.get_child();
  ASSERT_NE(text, nullptr);
  int textX = 0, textY = 0;
  ASSERT_TRUE(text->translate_coordinates(check, 0, 0, textX, textY));
  // The ring is 2 px wide at the edge of the check box's own area.
  EXPECT_LE(textX + text->get_allocated_width(), check.get_allocated_width() - 2 - 2);
  ui.screenshot(dark ? "theme_focus_ring_dark.png" : "theme_focus_ring.png", 2.0);
}

// A notebook's current tab was underlined in GTK's blue (#3584E4, #15539E in the dark theme), on
// the toolkit's greys.
TEST_P(ThemeStatesTest, TheCurrentTabIsUnderlinedInThePalettesTeal) {
  const bool dark = GetParam();
  Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
  const ThemeVariant variant = dark ? ThemeVariant::dark : ThemeVariant::light;
  test::UiHarness ui(420, 200);
  addClasses(ui.window(), {"ov-page"});
  Gtk::Notebook tabs;
  Gtk::Label first("Reports (0)"), second("Removed (0)");
  Gtk::Label firstPage("No reports waiting for review"), secondPage("Nothing is removed");
  tabs.append_page(firstPage, first);
  tabs.append_page(secondPage, second);
  ui.show(tabs);
  int x = 0, y = 0;
  ASSERT_TRUE(firstPage.translate_coordinates(ui.window(), 0, 0, x, y));
  const auto header = ui.coloursIn(0, 0, ui.window().get_allocated_width(), y - 1);
  const auto blue = std::find_if(header.begin(), header.end(), isToolkitBlue);
  EXPECT_EQ(blue, header.end()) << "toolkit blue #" << std::hex << *blue;
  EXPECT_TRUE(header.count(rgbOf(forVariant(palette::kTeal, variant))));
  // The pages and the tabs lie on the page's own colour.
  const std::uint32_t page = rgbOf(forVariant(palette::kWhite, variant));
  // The label fills the page and centres its text: its corner is the page's background.
  EXPECT_EQ(ui.coloursIn(x + 2, y + 2, x + 8, y + 6), std::set<std::uint32_t>{page});
  ui.screenshot(dark ? "theme_tabs_dark.png" : "theme_tabs.png");
}

INSTANTIATE_TEST_SUITE_P(BothThemes, ThemeStatesTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

}  // namespace
}  // namespace ov::ui
