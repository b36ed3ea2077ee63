// A GTK module the gallery loads into the program (GTK_MODULES): on SIGUSR2 it runs the layout
// audit on the program's shown windows as they are drawn, and writes one finding a line to
// $ORVANTA_AUDIT_FOLDER/findings; the width the main window is meant to have is read from
// $ORVANTA_AUDIT_FOLDER/width.
#include <glib-unix.h>
#include <gmodule.h>
#include <gtkmm/window.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/gallery/audit_signal.h"
#include "tests/support/layout_audit.h"

namespace {

std::filesystem::path& folder() {
  static std::filesystem::path path;
  return path;
}

gboolean auditNow(gpointer) {
  int intended = 0;
  std::ifstream(folder() / "width") >> intended;
  std::string lines;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* window = GTK_WIDGET(w->data);
    if (!gtk_widget_get_mapped(window) ||
        gtk_window_get_window_type(GTK_WINDOW(window)) != GTK_WINDOW_TOPLEVEL)
      continue;
    // Dialogs are meant to be as wide as they are; the main window as wide as the walk asked.
    const bool main = gtk_window_get_transient_for(GTK_WINDOW(window)) == nullptr;
    const int width = main && intended > 0 ? intended : gtk_widget_get_allocated_width(window);
    for (const ov::test::LayoutFinding& finding :
         ov::test::auditLayout(*Glib::wrap(GTK_WINDOW(window)), width))
      lines += finding.describe() + "\n";
  }
  g_list_free(windows);
  // Written whole, then renamed: the walker never reads half a list.
  const std::filesystem::path part = folder() / "findings.part";
  std::ofstream(part) << lines;
  std::filesystem::rename(part, folder() / "findings");
  return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint*, gchar***) {
  const char* path = g_getenv("ORVANTA_AUDIT_FOLDER");
  if (path == nullptr || *path == '\0')
    return;
  folder() = path;
  // Not SIGUSR1: WebKit's JavaScript engine takes that one over for its garbage collector, and
  // a page with a web view crashed when asked for its audit.
  g_unix_signal_add(ov::gallery::kAuditSignal, auditNow, nullptr);
}
