// The home banner's texts against its teal gradient, as drawn in both themes.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include "app/widgets/home_banners.h"
#include "tests/support/ui_harness.h"
#include "ui/palette.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

class HomeBannerCardTest : public ::testing::Test {
 protected:
  // GTK has to be running before Gtk::Settings or a widget is used, and one start serves the whole
  // suite.
  static void SetUpTestSuite() { ui::initToolkit(); }
  // The dark preference belongs to the whole process. Resetting it here, which also happens after
  // a failed assertion, keeps later tests from being drawn dark.
  void TearDown() override {
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = false;
  }
};

TEST_F(HomeBannerCardTest, EveryTextReadsAtLeast4And5To1OnBothEndsOfTheGradientInBothThemes) {
  for (const ui::ThemeVariant variant : {ui::ThemeVariant::light, ui::ThemeVariant::dark}) {
    const bool dark = variant == ui::ThemeVariant::dark;
    SCOPED_TRACE(dark ? "dark" : "light");
    // Set before the window and the card exist, so both are created under the theme being tested.
    Gtk::Settings::get_default()->property_gtk_application_prefer_dark_theme() = dark;
    test::UiHarness ui(700, 500);
    auto* card = Gtk::make_managed<HomeBannerCard>(
        HomeBannerCard::Texts{"ASK YOUR REPORTS", "Questions about your DNA?",
                              "Ask in your own words and get answers from your reports.", "Ask"},
        [] {});
    ui.show(*card);
    ui.settle();
    int labels = 0;
    for (Gtk::Widget* child : card->get_children()) {
      auto* label = dynamic_cast<Gtk::Label*>(child);
      if (label == nullptr)
        continue;
      ++labels;
      const Gdk::RGBA colour = label->get_style_context()->get_color(Gtk::STATE_FLAG_NORMAL);
      // Opacity lowers contrast, so it cannot be ignored: a channel of 1.0 at 0.8 opacity over 0.5
      // is drawn as 0.9.
      const double alpha = colour.get_alpha();
      for (const ui::Rgba end : HomeBannerCard::gradient()) {
        const ui::Rgba background = ui::forVariant(end, variant);
        // The text as drawn: its colour over the background by its opacity.
        const ui::Rgba drawn{colour.get_red() * alpha + background.red * (1 - alpha),
                             colour.get_green() * alpha + background.green * (1 - alpha),
                             colour.get_blue() * alpha + background.blue * (1 - alpha), 1.0};
        // 4.5 to 1 is the WCAG AA minimum for text of normal size, applied here to each label
        // whatever its size.
        EXPECT_GE(ui::contrastRatio(drawn, background), 4.5)
            << label->get_text() << " on " << background.css();
      }
    }
    // Guards the loop above: if the labels moved into a nested box, it would find none and pass
    // without checking any contrast.
    EXPECT_EQ(labels, 3);
    ui.screenshot(dark ? "home_banner_dark.png" : "home_banner.png");
    if (!dark)
      ui.auditLayout();
  }
}

}  // namespace
}  // namespace ov
