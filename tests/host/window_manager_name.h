#pragma once

#include <string>

typedef struct _XDisplay Display;

namespace ov::testing {

// Makes the X display report a window manager of that name, as a running one does through its
// check window, until the object goes. Nothing else of a window manager is there.
class WindowManagerName {
 public:
  explicit WindowManagerName(const std::string& name);
  ~WindowManagerName();
  WindowManagerName(const WindowManagerName&) = delete;
  WindowManagerName& operator=(const WindowManagerName&) = delete;

 private:
  Display* display_;
  unsigned long check_;
};

}  // namespace ov::testing
