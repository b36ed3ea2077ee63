#include "tests/host/window_manager_name.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "tests/host/x11_window_probe.h"

namespace ov::testing {

WindowManagerName::WindowManagerName(const std::string& name) : display_(openTestDisplay()) {
  Window root = DefaultRootWindow(display_);
  Window check = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
  check_ = check;
  Atom supporting = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  XChangeProperty(display_, check, supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&check), 1);
  XChangeProperty(display_, check, XInternAtom(display_, "_NET_WM_NAME", False),
                  XInternAtom(display_, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
  XChangeProperty(display_, root, supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&check), 1);
  XSync(display_, False);
}

WindowManagerName::~WindowManagerName() {
  XDeleteProperty(display_, DefaultRootWindow(display_),
                  XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False));
  XDestroyWindow(display_, check_);
  XCloseDisplay(display_);
}

}  // namespace ov::testing
