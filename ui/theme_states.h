#pragma once

#include <string>

namespace ov::ui {

// Style rules for the states GTK's own theme marks in its blue (keyboard focus, a focused field's
// frame, checked boxes, radios, switches and chips, selections, progress): the palette's teal
// instead, at least 3:1 against what it is drawn on. Light-palette colours, like themeCss.
std::string stateThemeCss();

}  // namespace ov::ui
