#include "host/header_bar_rule.h"

#include <cstring>

namespace ov::host {

bool usesHeaderBar(ScreenKind screen, const char* windowManagerName) {
  if (screen != ScreenKind::kX11) {
    return true;
  }
  return windowManagerName != nullptr && std::strcmp(windowManagerName, "GNOME Shell") == 0;
}

}  // namespace ov::host
