#pragma once

#include <gdk/gdk.h>

namespace ov::ui {

// Keys that go back one page: Escape alone, Alt+Left, and the keyboard's Back key.
bool isBackKey(guint keyval, GdkModifierType state);

}  // namespace ov::ui
