#pragma once

#include <string>

namespace ov::ui {

// The application's style sheet, built from the palette.
std::string themeCss();

// Installs the style sheet for the default screen (once).
void installTheme();

}  // namespace ov::ui
