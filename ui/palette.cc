/*
 * Converts light-palette colours to the theme variant being drawn, one at a time or throughout a
 * CSS text, and measures how well two colours contrast. forVariant() tries the table of chosen
 * counterparts first and computes a colour only when that has none. cssForVariant() finds colours
 * with colourAt(), sends each through forVariant() and writes it back with css(). textColourOn()
 * and the pair lists hand out light-palette colours, so whoever draws or measures them for the
 * dark variant must still convert them.
 */
#include "ui/palette.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "platform/crypto/crypto_error.h"
#include "platform/crypto/hex.h"

namespace ov::ui {

Rgba Rgba::fromHex(std::string_view hex) {
  if (hex.empty() || hex.front() != '#' || (hex.size() != 7 && hex.size() != 9)) {
    throw std::invalid_argument("Not a colour: " + std::string(hex));
  }
  crypto::Bytes bytes;
  try {
    // The decoder's own error is turned into std::invalid_argument, the one type the header
    // promises and cssForVariant() catches.
    bytes = crypto::hexDecode(hex.substr(1));
  } catch (const crypto::CryptoError&) {
    throw std::invalid_argument("Not a colour: " + std::string(hex));
  }
  // Each byte shifts the value left by eight bits, so with six digits the starting 0xFF ends up as
  // the alpha: "#008080" gives 0xFF008080. With eight digits the first pair becomes the alpha
  // instead.
  std::uint32_t value = hex.size() == 7 ? 0xFFu : 0u;
  for (std::uint8_t byte : bytes)
    value = value << 8 | byte;
  return fromArgb(value);
}

std::string Rgba::css() const {
  // Rounded, not cut off, so a channel that came from a byte gives the same byte again.
  auto channel = [](double v) { return static_cast<int>(std::lround(v * 255.0)); };
  char buffer[48];
  if (alpha >= 1.0) {
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", channel(red), channel(green),
                  channel(blue));
    return buffer;
  }
  // The alpha is written without the C library, whose decimal mark follows the user's locale
  // ("0,5" under German would end the colour early).
  char number[16];
  // Three significant digits: an alpha of 0x8A, which is 138/255, is written as 0.541.
  // std::to_chars adds no terminating zero, so the length goes to snprintf along with the text.
  const auto written =
      std::to_chars(number, number + sizeof number, alpha, std::chars_format::general, 3);
  std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.*s)", channel(red), channel(green),
                channel(blue), static_cast<int>(written.ptr - number), number);
  return buffer;
}

namespace {

// Chosen dark counterparts: surfaces go dark, text goes light, accents go lighter so that each
// pair keeps its contrast.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 27> kDarkCounterparts = {{
    {0xFFFFFFFF, 0xFF1E2124},  // white surfaces
    {0xFF000000, 0xFFFFFFFF},
    {0xFF263238, 0xFFE3E8EB},  // text
    {0xFF546E7A, 0xFFA9BCC6},  // muted text
    {0xFF607D8B, 0xFFA9BCC6},
    {0xFF008080, 0xFF4DB6AC},  // teal
    {0xFF00A5A5, 0xFF80CBC4},
    {0xFF00695C, 0xFF80CBC4},
    {0xFFE0F2F1, 0xFF1C3331},
    {0xFF80CBC4, 0xFF00695C},  // the action on a snack bar, which turns light
    {0xFFFF9800, 0xFFFFB74D},  // orange
    {0xFFBF360C, 0xFFFFAB6E},
    {0xFFFFF3E0, 0xFF3A2C1A},
    {0xFFFFF8E1, 0xFF37321C},
    {0xFFF9A825, 0xFFFFD54F},
    {0xFF673AB7, 0xFFB39DDB},
    {0xFFD32F2F, 0xFFEF9A9A},
    {0xFFE1E5E8, 0xFF3A4145},  // borders
    {0xFFCFD8DC, 0xFF546E7A},
    {0xFFFFE58F, 0xFF6B5A17},  // search highlight
    {0xFFF5F5F5, 0xFF2A2D30},
    {0xFF9E9E9E, 0xFF8A8A8A},
    {0xFFBDBDBD, 0xFF5F6368},
    {0xFF757575, 0xFF9A9A9A},  // muted icons, which must read on hovered greys too
    // Status red and blue: turned over, they would stay too dark for a dark surface.
    {0xFFB9432F, 0xFFF28B76},
    {0xFF2E6DB4, 0xFF8AB4F8},
    {0xFF323232, 0xFFE0E0E0},  // snack bar
}};

std::uint32_t argbOf(Rgba c) {
  // Rounding makes this the inverse of Rgba::fromArgb, so forVariant() can compare the result with
  // the table's keys exactly.
  auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255.0)); };
  return channel(c.alpha) << 24 | channel(c.red) << 16 | channel(c.green) << 8 | channel(c.blue);
}

// Keeps hue and saturation and turns lightness over, kept off pure black and white.
Rgba lightnessTurnedOver(Rgba c) {
  // Works in HSL. For example #187a62 has a lightness of 0.29, which turns into 0.71, and comes
  // out as #85e7cf with the same hue and saturation.
  const double high = std::max({c.red, c.green, c.blue});
  const double low = std::min({c.red, c.green, c.blue});
  const double lightness = (high + low) / 2;
  const double chroma = high - low;
  // The divisor is zero only for pure black and pure white. Their chroma is zero as well, so the
  // test keeps them, and all greys, away from the division.
  const double saturation = chroma == 0 ? 0 : chroma / (1 - std::abs(2 * lightness - 1));
  double hue = 0;
  if (chroma != 0) {
    // The hue is counted in sixths of the colour circle, from 0 up to 6. Adding 6 before fmod
    // keeps reds that lean to blue positive: -0.5 becomes 5.5.
    if (high == c.red)
      hue = std::fmod((c.green - c.blue) / chroma + 6, 6);
    else if (high == c.green)
      hue = (c.blue - c.red) / chroma + 2;
    else
      hue = (c.red - c.green) / chroma + 4;
  }
  // A lightness of 0.02 gives 0.92 instead of 0.98, and one of 0.95 gives 0.1 instead of 0.05.
  const double turned = std::clamp(1 - lightness, 0.1, 0.92);
  const double newChroma = (1 - std::abs(2 * turned - 1)) * saturation;
  // x is the middle channel's share above the lowest one, and m is the lowest channel, added to
  // all three at the end to reach the wanted lightness.
  const double x = newChroma * (1 - std::abs(std::fmod(hue, 2) - 1));
  const double m = turned - newChroma / 2;
  double r = 0, g = 0, b = 0;
  // The whole part of the hue picks the sector, which decides which channel is highest, which is
  // in the middle and which stays at zero before m is added.
  switch (static_cast<int>(hue)) {
    case 0:
      r = newChroma, g = x;
      break;
    case 1:
      r = x, g = newChroma;
      break;
    case 2:
      g = newChroma, b = x;
      break;
    case 3:
      g = x, b = newChroma;
      break;
    case 4:
      r = x, b = newChroma;
      break;
    default:
      r = newChroma, b = x;
      break;
  }
  return {r + m, g + m, b + m, c.alpha};
}

// Whether the text has no name character at that position (a colour ends there).
bool endsWord(std::string_view text, std::size_t at) {
  if (at >= text.size())
    return true;
  const char c = text[at];
  // The cast matters: std::isalnum is undefined for negative values, which bytes of UTF-8 text
  // have where char is signed.
  return !(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_');
}

bool isHexDigit(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// The length of the colour at the start of the text ("#rgb", "#rrggbb", "rgb(...)",
// "rgba(...)", "white", "black"), 0 when there is none, and the colour.
std::size_t colourAt(std::string_view text, Rgba& colour) {
  // The text must not be empty; cssForVariant() calls this only at a position inside the CSS.
  if (text.front() == '#') {
    std::size_t digits = 0;
    while (digits + 1 < text.size() && isHexDigit(text[digits + 1]))
      ++digits;
    // Keeps id selectors whole: in "#add-button" the digits "add" are followed by a hyphen, so
    // this is no colour.
    if (!endsWord(text, digits + 1))
      return 0;
    if (digits == 3) {
      std::string full = "#";
      // Each digit is doubled, so "#0af" is read as "#00aaff".
      for (std::size_t i = 1; i <= 3; ++i)
        full += std::string(2, text[i]);
      colour = Rgba::fromHex(full);
      return 4;
    }
    if (digits == 6) {
      colour = Rgba::fromHex(text.substr(0, 7));
      return 7;
    }
    // Any other number of digits, eight included, is not treated as a colour, and the text stays
    // as written.
    return 0;
  }
  for (const auto& [word, value] : {std::pair{std::string_view("white"), palette::kWhite},
                                    std::pair{std::string_view("black"), palette::kBlack}}) {
    // The word must end here, or the property name "white-space" would be taken for a colour.
    if (text.starts_with(word) && endsWord(text, word.size())) {
      colour = value;
      return word.size();
    }
  }
  const bool rgba = text.starts_with("rgba(");
  if (!rgba && !text.starts_with("rgb("))
    return 0;
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos)
    return 0;
  // Parsed without the C library, whose number format follows the user's locale.
  std::string_view inner = text.substr(rgba ? 5 : 4, close - (rgba ? 5 : 4));
  double values[4] = {0, 0, 0, 1};
  const std::size_t wanted = rgba ? 4 : 3;
  for (std::size_t n = 0; n < wanted; ++n) {
    const std::size_t comma = inner.find(',');
    // A comma must be missing at the last part and nowhere else. "rgb(1,2)" fails at its second
    // part, which has none, and "rgb(1,2,3,4)" at its third, which still has one.
    if ((comma == std::string_view::npos) != (n + 1 == wanted))
      return 0;
    std::string_view part = inner.substr(0, comma);
    while (!part.empty() && part.front() == ' ')
      part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ')
      part.remove_suffix(1);
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[n]);
    // The number must fill the whole part, so percentages such as "50%" and empty parts make the
    // whole colour unrecognised.
    if (error != std::errc() || end != part.data() + part.size())
      return 0;
    inner = comma == std::string_view::npos ? std::string_view() : inner.substr(comma + 1);
  }
  const auto [r, g, b, a] = values;
  colour = {r / 255.0, g / 255.0, b / 255.0, a};
  return close + 1;
}

}  // namespace

Rgba forVariant(Rgba light, ThemeVariant variant) {
  if (variant == ThemeVariant::light || light.alpha < 1.0)
    return light;
  const std::uint32_t argb = argbOf(light);
  // Compared as packed bytes, not as doubles. Teal, 0xFF008080, is found in the table and becomes
  // 0xFF4DB6AC.
  for (const auto& [from, to] : kDarkCounterparts) {
    if (from == argb)
      return Rgba::fromArgb(to);
  }
  return lightnessTurnedOver(light);
}

std::string cssForVariant(std::string_view css, ThemeVariant variant) {
  if (variant == ThemeVariant::light)
    return std::string(css);
  std::string out;
  out.reserve(css.size());
  std::size_t i = 0;
  while (i < css.size()) {
    // endsWord() also serves to look backwards: a colour may start only where the character before
    // is not part of a name, which leaves the "white" in "off-white" alone.
    const bool startsWord = i == 0 || endsWord(css, i - 1);
    Rgba colour;
    std::size_t length = 0;
    if (startsWord && (css[i] == '#' || css[i] == 'r' || css[i] == 'w' || css[i] == 'b')) {
      try {
        length = colourAt(css.substr(i), colour);
      } catch (const std::invalid_argument&) {
        length = 0;
      }
    }
    if (length == 0) {
      // Whatever is not a colour is copied one character at a time, so the rest of the CSS comes
      // through unchanged.
      out += css[i++];
      continue;
    }
    // Translucent colours keep their value but are still rewritten in css() form: "rgba(0, 0, 0,
    // 0.5)" loses its spaces. Skipping the full length keeps the replacement from being converted
    // again.
    out += forVariant(colour, variant).css();
    i += length;
  }
  return out;
}

double relativeLuminance(Rgba colour) {
  // Channels are gamma-coded, and the weights below hold only for linear light, so each channel is
  // decoded first. Alpha plays no part.
  auto linear = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrastRatio(Rgba first, Rgba second) {
  const double a = relativeLuminance(first);
  const double b = relativeLuminance(second);
  // Lighter over darker, so the order of the arguments does not matter. Black and white give 1.05
  // / 0.05 = 21, equal colours 1.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

Rgba textColourOn(Rgba background, ThemeVariant variant) {
  // Contrast is measured on the colours as drawn, but the answer is a light-palette colour. On
  // kWhite in the dark variant, kWhite text would be drawn in the background's own colour, ratio
  // 1, so kTextDark wins. A tie also goes to kTextDark.
  const Rgba shown = forVariant(background, variant);
  const double dark = contrastRatio(forVariant(palette::kTextDark, variant), shown);
  const double white = contrastRatio(forVariant(palette::kWhite, variant), shown);
  return dark >= white ? palette::kTextDark : palette::kWhite;
}

std::span<const ColourPair> textColourPairs() {
  using namespace palette;
  // Static, so the returned span stays valid after the call. Tinted backgrounds are listed as the
  // opaque mix, because contrastRatio() ignores alpha and forVariant() leaves translucent colours
  // as they are.
  static const ColourPair pairs[] = {
      {"text on a page or card", kTextDark, kWhite},
      {"muted text on a page", kTextGrey, kWhite},
      {"muted text on light grey", kTextGrey, kGreyLight},
      {"teal text and text buttons", kTeal, kWhite},
      {"teal text on light grey", kTealDark, kGreyLight},
      {"dark teal text on a page or card", kTealDark, kWhite},
      {"teal link on a pale amber banner", kTealDark, kAmberPale},
      {"filled button", kWhite, kTeal},
      {"text on the home banner's darker end", kWhite, kTealDark},
      {"snack bar text", kWhite, kSnackbar},
      {"snack bar action", kTealOnDark, kSnackbar},
      {"chosen segment", kTealDark, kTealPale},
      {"selected table row", kTextDark, kTealPale},
      {"muted text on a selected row", kTextGrey, kTealPale},
      {"table header", kTextDark, kGreyLight},
      {"moderation tile", kOrangeDark, kOrangePale},
      {"text on a pale orange banner", kTextDark, kOrangePale},
      {"text on a pale amber banner", kTextDark, kAmberPale},
      {"error text", kRed, kWhite},
      {"text on an error button", kWhite, kRed},
      {"purple text", kDeepPurple, kWhite},
      {"search highlight", kTextDark, kHighlight},
      {"orange text", kOrangeDark, kWhite},
      {"green status words", kStatusGreen, kWhite},
      {"red status words", kStatusRed, kWhite},
      {"blue status words", kStatusBlue, kWhite},
      {"red status words on light grey", kStatusRed, kGreyLight},
      // Its 8 % teal over white.
      {"text button under the pointer", kTealDark, Rgba::fromArgb(0xFFEBF5F5)},
  };
  return pairs;
}

std::span<const ColourPair> iconColourPairs() {
  using namespace palette;
  // The hovered grey is worked out by hand: 6 % black over 0xF5 leaves 245 * 0.94 = 230, or 0xE6.
  // It must be recalculated if kGreyLight or the tint changes.
  static const ColourPair pairs[] = {
      {"muted icon on a page or card", kGrey, kWhite},
      {"muted icon on light grey", kGrey, kGreyLight},
      // A flat button on light grey, hovered: its 6 % black tint.
      {"muted icon on a hovered button on light grey", kGrey, Rgba::fromArgb(0xFFE6E6E6)},
      {"amber status icon on a page", kStatusAmber, kWhite},
      {"amber status icon on a pale amber banner", kStatusAmber, kAmberPale},
      {"green status icon on a page", kStatusGreen, kWhite},
      {"red status icon on a page", kStatusRed, kWhite},
      {"blue status icon on a page", kStatusBlue, kWhite},
  };
  return pairs;
}

}  // namespace ov::ui
