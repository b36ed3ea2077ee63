#include "ui/palette.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>
#include <string>

#include "ui/theme.h"

namespace ov::ui {
namespace {

TEST(Rgba, ParsesHexAndWritesCss) {
  EXPECT_EQ(Rgba::fromHex("#008080"), palette::kTeal);
  EXPECT_EQ(Rgba::fromHex("#FF008080"), palette::kTeal);
  EXPECT_EQ(palette::kTeal.css(), "#008080");
  EXPECT_EQ(Rgba::fromHex("#80000000").css(), "rgba(0,0,0,0.502)");
  EXPECT_EQ(palette::kTeal.withAlpha(0.1).css(), "rgba(0,128,128,0.1)");
  EXPECT_EQ(Rgba::fromArgb(0xFF263238), palette::kTextDark);
  EXPECT_EQ(Rgba::fromHex("#aBcDeF"), Rgba::fromArgb(0xFFABCDEF));
}

TEST(Rgba, RejectsWhatIsNotAColour) {
  for (const char* text : {"", "008080", "#00808", "#0080800", "#00GG80", "#12345G", "#-12345"}) {
    EXPECT_THROW(Rgba::fromHex(text), std::invalid_argument) << text;
  }
}

TEST(Palette, EveryTextPairReadsInBothVariants) {
  for (ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    for (const ColourPair& pair : textColourPairs()) {
      const Rgba text = forVariant(pair.text, variant);
      const Rgba background = forVariant(pair.background, variant);
      EXPECT_GE(contrastRatio(text, background), 4.5)
          << pair.use << (variant == ThemeVariant::dark ? " (dark)" : " (light)") << ": "
          << text.css() << " on " << background.css();
    }
  }
}

// Grey icons (forum votes, hub tiles, profile arrows, chat ratings) were #9E9E9E: 2.68:1 on white,
// 2.15:1 on a hovered light grey button.
TEST(Palette, EveryIconPairReadsInBothVariants) {
  for (ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    for (const ColourPair& pair : iconColourPairs()) {
      const Rgba icon = forVariant(pair.text, variant);
      const Rgba background = forVariant(pair.background, variant);
      EXPECT_GE(contrastRatio(icon, background), 3.0)
          << pair.use << (variant == ThemeVariant::dark ? " (dark)" : " (light)") << ": "
          << icon.css() << " on " << background.css();
    }
  }
}

// Report badges and banners lie on a tenth of their status colour: the amber icons read at
// 2.0-2.3:1 there, the red ones at 2.8:1 in the dark theme.
TEST(Palette, StatusIconsReadOnTheirOwnTintsInBothVariants) {
  for (ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    const Rgba surface = forVariant(palette::kWhite, variant);
    for (const Rgba status : {palette::kStatusGreen, palette::kStatusAmber, palette::kStatusRed,
                              palette::kStatusBlue, palette::kGrey}) {
      const Rgba icon = forVariant(status, variant);
      for (const double share : {0.1, 0.12}) {
        const auto mix = [&](double a, double b) { return a * share + b * (1 - share); };
        const Rgba tint{mix(icon.red, surface.red), mix(icon.green, surface.green),
                        mix(icon.blue, surface.blue), 1};
        EXPECT_GE(contrastRatio(icon, tint), 3.0)
            << status.css() << (variant == ThemeVariant::dark ? " (dark)" : " (light)") << " on "
            << tint.css();
      }
    }
  }
}

TEST(Palette, ContrastRatioFollowsTheWcagFormula) {
  EXPECT_NEAR(contrastRatio(palette::kBlack, palette::kWhite), 21.0, 1e-9);
  EXPECT_NEAR(contrastRatio(palette::kWhite, palette::kWhite), 1.0, 1e-9);
  // Known value: #767676 on white is the lightest grey that passes 4.5:1.
  EXPECT_NEAR(contrastRatio(Rgba::fromHex("#767676"), palette::kWhite), 4.54, 0.01);
}

TEST(Palette, DarkVariantTurnsSurfacesDarkAndTextLight) {
  const auto dark = [](Rgba c) { return forVariant(c, ThemeVariant::dark); };
  EXPECT_LT(relativeLuminance(dark(palette::kWhite)), 0.05);
  EXPECT_LT(relativeLuminance(dark(palette::kGreyLight)), 0.05);
  EXPECT_GT(relativeLuminance(dark(palette::kTextDark)), 0.6);
  // A colour no screen names turns over too: a pale green panel goes dark, its hue kept.
  const Rgba paleGreen = Rgba::fromHex("#e8f5e9");
  EXPECT_LT(relativeLuminance(dark(paleGreen)), 0.05);
  EXPECT_GT(dark(paleGreen).green, dark(paleGreen).red);
  // Shadows, scrims and tints are left alone.
  EXPECT_EQ(dark(palette::kScrim), palette::kScrim);
  EXPECT_EQ(dark(palette::kTeal.withAlpha(0.08)), palette::kTeal.withAlpha(0.08));
  for (const ColourPair& pair : textColourPairs())
    EXPECT_EQ(forVariant(pair.text, ThemeVariant::light), pair.text);
}

TEST(Palette, CssColoursAreReplacedInTheDarkVariant) {
  const std::string white = forVariant(palette::kWhite, ThemeVariant::dark).css();
  const std::string text = forVariant(palette::kTextDark, ThemeVariant::dark).css();
  struct Case {
    std::string light;
    std::string dark;
  };
  for (const Case& c : {
           Case{"background-color: #ffffff;", "background-color: " + white + ";"},
           Case{"background: #FFF; color: #263238;",
                "background: " + white + "; color: " + text + ";"},
           Case{"color: rgb(255, 255, 255);", "color: " + white + ";"},
           Case{"background: white; color: black;",
                "background: " + white +
                    "; color: " + forVariant(palette::kBlack, ThemeVariant::dark).css() + ";"},
           // Translucent colours, names that only look like colours, and other words stay.
           Case{"box-shadow: 0 1px 3px rgba(0,0,0,0.12);",
                "box-shadow: 0 1px 3px rgba(0,0,0,0.12);"},
           Case{"white-space: nowrap; border: none;", "white-space: nowrap; border: none;"},
           Case{"#abc-list { }", "#abc-list { }"},
           Case{"color: #12345;", "color: #12345;"},
       }) {
    EXPECT_EQ(cssForVariant(c.light, ThemeVariant::dark), c.dark) << c.light;
    EXPECT_EQ(cssForVariant(c.light, ThemeVariant::light), c.light);
  }
  // The whole style sheet: no white surface is left in the dark one.
  const std::string darkSheet = themeCss(ThemeVariant::dark);
  EXPECT_EQ(darkSheet.find("#ffffff"), std::string::npos);
  EXPECT_NE(themeCss(ThemeVariant::light).find("#ffffff"), std::string::npos);
}

TEST(Palette, TextOnAColouredBarIsPickedPerVariant) {
  // Orange: dark text in the light palette; the light orange of the dark one takes the dark
  // surface colour.
  EXPECT_EQ(textColourOn(palette::kOrange, ThemeVariant::light), palette::kTextDark);
  EXPECT_EQ(textColourOn(palette::kOrange, ThemeVariant::dark), palette::kWhite);
  EXPECT_EQ(textColourOn(palette::kSnackbar, ThemeVariant::light), palette::kWhite);
  for (ThemeVariant variant : {ThemeVariant::light, ThemeVariant::dark}) {
    for (Rgba background : {palette::kOrange, palette::kTeal, palette::kRed, palette::kSnackbar,
                            palette::kAmber, palette::kDeepPurple}) {
      EXPECT_GE(contrastRatio(forVariant(textColourOn(background, variant), variant),
                              forVariant(background, variant)),
                4.5)
          << background.css();
    }
  }
}

TEST(ThemeVariantOf, DarkFromTheSettingsOrTheThemeName) {
  struct Case {
    const char* variable;
    const char* themeName;
    bool prefersDark;
    ThemeVariant expected;
  };
  for (const Case& c : {
           Case{"", "Adwaita", false, ThemeVariant::light},
           Case{"", "Adwaita", true, ThemeVariant::dark},
           Case{"", "Adwaita-dark", false, ThemeVariant::dark},
           Case{"Adwaita:dark", "Adwaita", false, ThemeVariant::dark},
           Case{"Adwaita", "Adwaita-dark", false, ThemeVariant::light},  // the variable wins
           Case{"HighContrast", "Adwaita", false, ThemeVariant::light},
       }) {
    EXPECT_EQ(themeVariantOf(c.variable, c.themeName, c.prefersDark), c.expected)
        << c.variable << " / " << c.themeName;
  }
}

TEST(Rgba, CssIgnoresTheUsersNumberFormat) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(palette::kTeal.withAlpha(0.5).css(), "rgba(0,128,128,0.5)");
  EXPECT_EQ(cssForVariant("color: rgba(0,0,0,0.5);", ThemeVariant::dark),
            "color: rgba(0,0,0,0.5);");
  std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
}  // namespace ov::ui
