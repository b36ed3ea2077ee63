#include "ui/icon.h"

#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <cmath>

#include "tests/support/audit_colours.h"
#include "tests/support/ui_harness.h"

namespace ov::ui {
namespace {

// Share of the surface's pixels that are drawn (not transparent).
double coverage(const Cairo::RefPtr<Cairo::ImageSurface>& surface) {
  surface->flush();
  int drawn = 0;
  const int w = surface->get_width(), h = surface->get_height();
  for (int y = 0; y < h; ++y) {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(surface->get_data() + y * surface->get_stride());
    for (int x = 0; x < w; ++x)
      drawn += (row[x] >> 24) > 0x40;
  }
  return static_cast<double>(drawn) / (w * h);
}

TEST(Icons, NamesTheScreensUseExist) {
  test::UiHarness ui;
  for (const char* name :
       {"lock_outline", "open_in_new", "restaurant_menu", "travel_explore", "auto_fix_high",
        "face_retouching_natural", "bolt", "science_outlined", "local_florist_outlined",
        "health_and_safety_outlined", "medication_outlined", "forum_outlined",
        "cloud_download_outlined", "watch_outlined", "download_outlined", "local_pharmacy_outlined",
        "psychology_outlined", "water_drop_outlined"}) {
    EXPECT_TRUE(iconExists(name)) << name;
  }
  EXPECT_FALSE(iconExists("no_such_icon_here"));
  EXPECT_FALSE(iconExists("no_such_icon_outlined"));
}

TEST(Icons, PaintAGlyphNotLetters) {
  test::UiHarness ui;
  // A glyph fills a good part of its square; the letters of an unknown name would be tiny.
  const double lock = coverage(iconSurface("lock", 48, palette::kTeal));
  const double science = coverage(iconSurface("science_outlined", 48, palette::kTeal));
  EXPECT_GT(lock, 0.15);
  EXPECT_GT(science, 0.08);
  // Outlined and filled differ: the outlined flask is hollow.
  EXPECT_LT(science, coverage(iconSurface("science", 48, palette::kTeal)));
  // At a device scale of 2 the surface has twice the pixels each way.
  EXPECT_EQ(iconSurface("lock", 24, palette::kTeal, 2)->get_width(), 48);
}

TEST(Icons, TurnWithTheThemeVariant) {
  test::UiHarness ui;
  Icon icon("arrow_back", 24, palette::kTextDark);
  ui.show(icon);
  const auto settings = Gtk::Settings::get_default();
  const auto drawn = [&] { return test::iconColourOf(icon.gobj()).value_or(Rgba{}); };
  for (const ThemeVariant variant : {ThemeVariant::dark, ThemeVariant::light}) {
    settings->property_gtk_application_prefer_dark_theme() = variant == ThemeVariant::dark;
    ui.settle();
    const Rgba expected = forVariant(palette::kTextDark, variant);
    EXPECT_EQ(test::colourText(drawn()), test::colourText(expected))
        << (variant == ThemeVariant::dark ? "dark" : "light");
  }
}

}  // namespace
}  // namespace ov::ui
