// The least a GTK program does before its first window is mapped: the floor under bin/orvanta's
// start-up on the same machine, measured by startup_bench beside it.
#include <gtk/gtk.h>

namespace {

void activate(GtkApplication* application, gpointer) {
  GtkWidget* window = gtk_application_window_new(application);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 720);
  gtk_widget_show(window);
}

}  // namespace

int main(int argc, char** argv) {
  // As bin/orvanta does on X11.
  if (g_getenv("WAYLAND_DISPLAY") == nullptr) {
    g_setenv("GDK_GL", "disable", FALSE);
  }
  GtkApplication* application =
      gtk_application_new("com.orvanta.bare_gtk_window", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(activate), nullptr);
  int status = g_application_run(G_APPLICATION(application), argc, argv);
  g_object_unref(application);
  return status;
}
