#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ov::ui {

// A colour with straight (not premultiplied) alpha, channels 0..1.
struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  // 0xAARRGGBB, the form the screens quote colours in.
  static constexpr Rgba fromArgb(std::uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
  }
  // "#RRGGBB" or "#AARRGGBB"; throws std::invalid_argument otherwise.
  static Rgba fromHex(std::string_view hex);

  constexpr Rgba withAlpha(double a) const { return {red, green, blue, a}; }
  // 0xRRGGBB, the alpha left out.
  constexpr std::uint32_t rgb() const {
    // Channels are never negative, and std::lround is not constexpr.
    // NOLINTBEGIN(bugprone-incorrect-roundings)
    return static_cast<std::uint32_t>(red * 255.0 + 0.5) << 16 |
           static_cast<std::uint32_t>(green * 255.0 + 0.5) << 8 |
           static_cast<std::uint32_t>(blue * 255.0 + 0.5);
    // NOLINTEND(bugprone-incorrect-roundings)
  }
  // CSS form: "#rrggbb" when opaque, else "rgba(r,g,b,a)".
  std::string css() const;
  bool operator==(const Rgba&) const = default;
};

// The colours the screens name.
namespace palette {
inline constexpr Rgba kTeal = Rgba::fromArgb(0xFF008080);
inline constexpr Rgba kTealLight = Rgba::fromArgb(0xFF00A5A5);
inline constexpr Rgba kTealPale = Rgba::fromArgb(0xFFE0F2F1);
// Teal that reads on the dark snack bar.
inline constexpr Rgba kTealOnDark = Rgba::fromArgb(0xFF80CBC4);
inline constexpr Rgba kTealDark = Rgba::fromArgb(0xFF00695C);
inline constexpr Rgba kOrange = Rgba::fromArgb(0xFFFF9800);
inline constexpr Rgba kOrangeDark = Rgba::fromArgb(0xFFBF360C);
inline constexpr Rgba kOrangePale = Rgba::fromArgb(0xFFFFF3E0);
inline constexpr Rgba kAmberPale = Rgba::fromArgb(0xFFFFF8E1);
inline constexpr Rgba kAmber = Rgba::fromArgb(0xFFF9A825);
inline constexpr Rgba kDeepPurple = Rgba::fromArgb(0xFF673AB7);
inline constexpr Rgba kRed = Rgba::fromArgb(0xFFD32F2F);
inline constexpr Rgba kTextDark = Rgba::fromArgb(0xFF263238);
inline constexpr Rgba kTextGrey = Rgba::fromArgb(0xFF546E7A);
inline constexpr Rgba kBorder = Rgba::fromArgb(0xFFE1E5E8);
inline constexpr Rgba kPipOutline = Rgba::fromArgb(0xFFCFD8DC);
inline constexpr Rgba kHighlight = Rgba::fromArgb(0xFFFFE58F);
inline constexpr Rgba kGreyLight = Rgba::fromArgb(0xFFF5F5F5);
// Muted icons and marks; dark enough for an icon (3:1) on white and light grey.
inline constexpr Rgba kGrey = Rgba::fromArgb(0xFF757575);
// Status colours (typical, mixed, lower, higher) of the reports and panels: their icons and marks
// read at 3:1 on white and on their own pale tints, and words at 4.5:1 except in amber, whose
// words take kOrangeDark.
inline constexpr Rgba kStatusGreen = Rgba::fromArgb(0xFF187A62);
inline constexpr Rgba kStatusAmber = Rgba::fromArgb(0xFFA87400);
inline constexpr Rgba kStatusRed = Rgba::fromArgb(0xFFB9432F);
inline constexpr Rgba kStatusBlue = Rgba::fromArgb(0xFF2E6DB4);
inline constexpr Rgba kWhite = Rgba::fromArgb(0xFFFFFFFF);
inline constexpr Rgba kBlack = Rgba::fromArgb(0xFF000000);
inline constexpr Rgba kSnackbar = Rgba::fromArgb(0xFF323232);
inline constexpr Rgba kScrim = Rgba::fromArgb(0x8A000000);
}  // namespace palette

// Which of the palette's two variants the screens are drawn in.
enum class ThemeVariant { light, dark };

// The colour standing for a light-palette colour in the variant: named colours have chosen dark
// counterparts, other opaque colours keep their hue with lightness turned over, translucent ones
// (shadows, scrims, hover tints) stay as they are.
Rgba forVariant(Rgba light, ThemeVariant variant);
// CSS with every "#rgb", "#rrggbb" and opaque rgb()/rgba() colour replaced by forVariant's.
std::string cssForVariant(std::string_view css, ThemeVariant variant);

// WCAG relative luminance and contrast ratio (1..21).
double relativeLuminance(Rgba colour);
double contrastRatio(Rgba first, Rgba second);
// Of the palette's dark text and white, the one that reads best on the background once both are
// drawn in the variant (a light-palette colour, like the background).
Rgba textColourOn(Rgba background, ThemeVariant variant);

// A text colour and the background it is drawn on, both from the light palette.
struct ColourPair {
  const char* use;
  Rgba text;
  Rgba background;
};
// Every text/background pair the style sheet and the shared elements draw.
std::span<const ColourPair> textColourPairs();
// Icon colours on the backgrounds they are drawn on (icons need 3:1, text 4.5:1).
std::span<const ColourPair> iconColourPairs();

}  // namespace ov::ui
