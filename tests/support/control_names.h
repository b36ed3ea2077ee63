#pragma once

#include <string_view>

namespace ov::testing {

// Whether a node a screen reader meets must have a name of its own: a control it can focus, and
// a node read for its value (a progress bar says how far, its name says what). Layout containers
// need none unless they take the focus themselves, as a scroll pane with no control in it does.
inline bool needsName(std::string_view role, bool focusable) {
  if (role == "progress bar" || role == "level bar")
    return true;
  if (role == "frame" || role == "filler" || role == "panel" || role == "page tab list")
    return false;
  return focusable;
}

}  // namespace ov::testing
