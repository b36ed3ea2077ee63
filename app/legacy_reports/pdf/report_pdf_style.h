#pragma once

#include "pdf/color.h"
#include "pdf/text_style.h"

namespace ov::report_pdf {

// Palette of every panel PDF.
inline constexpr pdf::Color kTeal = pdf::Color::hex(0x008080);
inline constexpr pdf::Color kDeepTeal = pdf::Color::hex(0x00606A);
inline constexpr pdf::Color kDark = pdf::Color::hex(0x263238);
inline constexpr pdf::Color kGrey = pdf::Color::hex(0x607D8B);
inline constexpr pdf::Color kHairline = pdf::Color::hex(0xE1E5E8);
inline constexpr pdf::Color kPanel = pdf::Color::hex(0xEFF6F6);
inline constexpr pdf::Color kRed = pdf::Color::hex(0xD2553F);
inline constexpr pdf::Color kAmber = pdf::Color::hex(0xD9A21B);
inline constexpr pdf::Color kAmberTint = pdf::Color::hex(0xFDF5E2);
inline constexpr pdf::Color kGreen = pdf::Color::hex(0x1F8A70);
inline constexpr pdf::Color kLightGrey = pdf::Color::hex(0xCFD8DC);
inline constexpr pdf::Color kMidGrey = pdf::Color::hex(0x9AA5AB);
inline constexpr pdf::Color kWhite = pdf::Color::hex(0xFFFFFF);

inline pdf::TextStyle style(double size, pdf::Color color, bool bold = false) {
  pdf::TextStyle s;
  s.size = size;
  s.color = color;
  s.bold = bold;
  return s;
}

// Capitalised labels (callers override the colour).
inline const pdf::TextStyle kLabel = [] {
  auto s = style(7.5, kGrey, true);
  s.letterSpacing = 0.6;
  return s;
}();
inline const pdf::TextStyle kBodyBold = style(9.5, kDark, true);
inline const pdf::TextStyle kBody = [] {
  auto s = style(8.5, kDark);
  s.lineSpacing = 1;
  return s;
}();
inline const pdf::TextStyle kSecondary = style(8.5, kGrey);
inline const pdf::TextStyle kSecondaryLarge = style(9.5, kGrey);
inline const pdf::TextStyle kSmallPrint = style(7, kGrey);

}  // namespace ov::report_pdf
