#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

namespace ov::testing {

// The display in $DISPLAY. A loaded machine's Xvfb now and then refuses a connection (EAGAIN
// from connect) and takes it a moment later, so this tries for a few seconds before it throws.
Display* openTestDisplay();

struct X11Window {
  unsigned long id;
  std::string title;
  int width;
  int height;
};

// Looks at the top-level windows of the X display in $DISPLAY (Xvfb in tests, no window manager).
class X11WindowProbe {
 public:
  // Throws std::runtime_error without a display.
  X11WindowProbe();
  ~X11WindowProbe();
  X11WindowProbe(const X11WindowProbe&) = delete;
  X11WindowProbe& operator=(const X11WindowProbe&) = delete;

  // The viewable top-level windows of the process (by the _NET_WM_PID it set).
  std::vector<X11Window> viewableWindows(pid_t pid);
  // Waits until the process has a viewable window, waking on every map on the display, as long as
  // the process runs, naming the caller's line on stderr every 10 s; empty when it ended first.
  std::vector<X11Window> waitForWindows(pid_t pid, const char* file = __builtin_FILE(),
                                        int line = __builtin_LINE());
  // As above, but empty once `timeout` has passed first.
  std::vector<X11Window> waitForWindows(pid_t pid, std::chrono::milliseconds timeout);
  // False when the window asks for no window-manager decorations (it draws its own title bar).
  bool wantsWindowManagerDecorations(unsigned long window);
  // Asks the window to close, as a window manager's close button does.
  void requestClose(unsigned long window);

 private:
  Display* display_;
};

}  // namespace ov::testing
