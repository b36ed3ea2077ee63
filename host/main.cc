#include <glib.h>

#include "host/my_application.h"

int main(int argc, char** argv) {
  // Nothing here draws with OpenGL, yet on X11 GDK loads the GL driver (mesa, LLVM) to pick its
  // visuals, which took most of the start-up. On Wayland GDK loads it only when asked, and web
  // views may ask. A GDK_GL the user set wins.
  if (g_getenv("WAYLAND_DISPLAY") == nullptr) {
    g_setenv("GDK_GL", "disable", FALSE);
  }
  g_autoptr(MyApplication) app = my_application_new();
  return g_application_run(G_APPLICATION(app), argc, argv);
}
