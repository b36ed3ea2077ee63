#include "tests/host/x11_window_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/async/wait_site.h"

namespace ov::testing {
namespace {

bool readCardinal(Display* display, Window window, Atom property, unsigned long& value) {
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  bool found = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type,
                                  &format, &count, &remaining, &data) == Success &&
               data != nullptr && count == 1 && format == 32;
  if (found) {
    value = *reinterpret_cast<unsigned long*>(data);
  }
  if (data) {
    XFree(data);
  }
  return found;
}

std::string readTitle(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, XInternAtom(display, "UTF8_STRING", False), &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) {
    XFree(data);
  }
  return title;
}

XErrorHandler defaultErrorHandler = nullptr;

// Other tests share the X server: a listed window may be gone by the time it is read.
int ignoreVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    return 0;
  }
  return defaultErrorHandler(display, error);
}

}  // namespace

Display* openTestDisplay() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (Display* display = XOpenDisplay(nullptr)) {
      return display;
    }
    usleep(100 * 1000);
  }
  throw std::runtime_error("No X display: run under Xvfb");
}

X11WindowProbe::X11WindowProbe() : display_(openTestDisplay()) {
  XErrorHandler previous = XSetErrorHandler(ignoreVanishedWindows);
  if (previous != ignoreVanishedWindows) {
    defaultErrorHandler = previous;
  }
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  XFlush(display_);
}

X11WindowProbe::~X11WindowProbe() {
  XCloseDisplay(display_);
}

std::vector<X11Window> X11WindowProbe::viewableWindows(pid_t pid) {
  std::vector<X11Window> found;
  Window root, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
    return found;
  }
  Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  for (unsigned int i = 0; i < count; ++i) {
    unsigned long owner = 0;
    XWindowAttributes attributes;
    if (readCardinal(display_, children[i], pidAtom, owner) && owner == unsigned(pid) &&
        XGetWindowAttributes(display_, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found.push_back(
          {children[i], readTitle(display_, children[i]), attributes.width, attributes.height});
    }
  }
  if (children) {
    XFree(children);
  }
  return found;
}

namespace {

// Gone, or ended and not reaped yet.
bool runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line))
    return false;
  const auto afterName = line.rfind(')');
  return afterName != std::string::npos && afterName + 2 < line.size() &&
         line[afterName + 2] != 'Z' && line[afterName + 2] != 'X';
}

// As async::kWaitNoteAfter.
constexpr std::chrono::seconds kNoteEvery{10};

}  // namespace

std::vector<X11Window> X11WindowProbe::waitForWindows(pid_t pid, const char* file, int line) {
  const async::WaitSiteScope site(file, line);
  const auto started = std::chrono::steady_clock::now();
  auto nextNote = started + kNoteEvery;
  for (;;) {
    auto windows = waitForWindows(pid, std::chrono::milliseconds(200));
    if (!windows.empty() || !runs(pid))
      return windows;
    if (const auto now = std::chrono::steady_clock::now(); now >= nextNote) {
      std::cerr << "still waiting after "
                << std::chrono::duration_cast<std::chrono::seconds>(now - started).count()
                << " s for a window of process " << pid << " at " << file << ":" << line
                << std::endl;
      nextNote = now + kNoteEvery;
    }
  }
}

std::vector<X11Window> X11WindowProbe::waitForWindows(pid_t pid,
                                                      std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
    auto windows = viewableWindows(pid);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!windows.empty() || left.count() <= 0) {
      return windows;
    }
    // Woken by the next map (or anything else on the root); the cap catches a map we raced.
    pollfd connection{ConnectionNumber(display_), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(std::min<long>(left.count(), 20)));
  }
}

bool X11WindowProbe::wantsWindowManagerDecorations(unsigned long window) {
  constexpr unsigned long kDecorationsFlag = 1 << 1;
  Atom hints = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
  Atom type;
  int format;
  unsigned long count, remaining;
  unsigned char* data = nullptr;
  bool wants = true;
  if (XGetWindowProperty(display_, window, hints, 0, 5, False, hints, &type, &format, &count,
                         &remaining, &data) == Success &&
      data != nullptr && count >= 3) {
    auto* values = reinterpret_cast<unsigned long*>(data);
    wants = !(values[0] & kDecorationsFlag) || values[2] != 0;
  }
  if (data) {
    XFree(data);
  }
  return wants;
}

void X11WindowProbe::requestClose(unsigned long window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

}  // namespace ov::testing
