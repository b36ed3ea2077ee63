#pragma once

#include <string>
#include <string_view>

#include "ui/palette.h"

namespace ov::ui {

// The application's style sheet, built from the palette, in the variant.
std::string themeCss(ThemeVariant variant = ThemeVariant::light);

// The variant a GTK theme asks for: dark when the settings prefer a dark theme, when the theme
// named by GTK_THEME (which wins over the settings' name) has the variant "dark" ("Adwaita:dark"),
// or when the theme's name says dark ("Adwaita-dark").
ThemeVariant themeVariantOf(std::string_view gtkThemeVariable, std::string_view themeName,
                            bool prefersDarkTheme);
// The variant of the default screen's GTK settings and the environment.
ThemeVariant currentThemeVariant();
// A light-palette colour as the variant in effect shows it, for colours no style sheet turns over
// (Pango markup spans, text tags); a see-through colour counts as the opaque one faded.
Rgba shownColour(Rgba light);

// Installs the style sheet for the default screen (once); it follows later changes of the
// theme settings. Widgets styled on their own (setWidgetCss, icons) take the variant in effect
// when they are made.
void installTheme();

}  // namespace ov::ui
