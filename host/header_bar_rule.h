#pragma once

namespace ov::host {

enum class ScreenKind { kNone, kX11, kOther };

// Whether the title goes into a header bar (true) or stays with the window manager's own title
// bar: only X11 window managers other than GNOME Shell keep their decorations.
bool usesHeaderBar(ScreenKind screen, const char* windowManagerName);

}  // namespace ov::host
