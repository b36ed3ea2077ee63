#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

#include "app/pgx_wizard/pgx_function_level.h"
#include "ui/palette.h"

namespace ov::pgx {

// The wizard's colours beyond the shared palette.
inline constexpr ui::Rgba kGreen = ui::Rgba::fromArgb(0xFF2E7D32);
inline constexpr ui::Rgba kPurple = ui::Rgba::fromArgb(0xFF7B1FA2);
inline constexpr ui::Rgba kBlue = ui::Rgba::fromArgb(0xFF1565C0);
inline constexpr ui::Rgba kDarkRed = ui::Rgba::fromArgb(0xFFB71C1C);
inline constexpr ui::Rgba kDarkAmber = ui::Rgba::fromArgb(0xFFB26A00);

// Colour and icon of a function level: red for poor and not normal, orange for the changed
// levels, green for normal, grey for no result.
ui::Rgba levelColour(PgxFunctionLevel level);
const char* levelIcon(PgxFunctionLevel level);
// The first icon name the font has.
std::string iconOr(const char* wanted, const char* fallback);

// A label with the text as it stands (never markup), wrapped unless told otherwise.
struct TextStyle {
  int size = 14;
  int weight = 400;
  ui::Rgba colour = ui::palette::kTextDark;
  bool wrap = true;
  float xalign = 0.0f;
  int maxLines = 0;  // 0: no limit; else cut with an ellipsis
};
Gtk::Label* text(const std::string& content, TextStyle style = {});
// A small rounded tag: the text in the colour on a light tint with a thin outline of it.
Gtk::Widget* tag(const std::string& content, ui::Rgba colour, const char* icon = nullptr,
                 int maxLines = 1);
// A box with a tinted background, a border in the colour and rounded corners.
void tint(Gtk::Widget& widget, ui::Rgba colour, double alpha = 0.1, int radius = 8,
          int padding = 8);

}  // namespace ov::pgx
