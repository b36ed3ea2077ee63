#pragma once

#include "app/legacy_reports/widgets/report_palette.h"
#include "pdf/color.h"
#include "pdf/text_style.h"

namespace ov::report_pdf {

// Palette of every panel PDF: the report colours (Color::hex reads the RGB of 0xAARRGGBB), and the
// tints only the PDFs use.
inline constexpr pdf::Color kTeal = pdf::Color::hex(report_colors::teal);
inline constexpr pdf::Color kDark = pdf::Color::hex(report_colors::ink);
inline constexpr pdf::Color kGrey = pdf::Color::hex(report_colors::slate);
inline constexpr pdf::Color kHairline = pdf::Color::hex(report_colors::border);
inline constexpr pdf::Color kRed = pdf::Color::hex(report_colors::red);
inline constexpr pdf::Color kAmber = pdf::Color::hex(report_colors::amber);
inline constexpr pdf::Color kGreen = pdf::Color::hex(report_colors::green);
inline constexpr pdf::Color kLightGrey = pdf::Color::hex(report_colors::grey);
inline constexpr pdf::Color kWhite = pdf::Color::white();
inline constexpr pdf::Color kDeepTeal = pdf::Color::hex(0x00606A);
inline constexpr pdf::Color kPanel = pdf::Color::hex(0xEFF6F6);
inline constexpr pdf::Color kAmberTint = pdf::Color::hex(0xFDF5E2);
inline constexpr pdf::Color kMidGrey = pdf::Color::hex(0x9AA5AB);
inline constexpr pdf::Color kLightPanel = pdf::Color::hex(0xF5F8F9);
// Outline of an empty allele pip; also the colour of a call that cannot be matched.
inline constexpr pdf::Color kEmptyPip = pdf::Color::hex(0x90A4AE);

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
