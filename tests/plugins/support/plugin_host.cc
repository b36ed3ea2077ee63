#include "tests/plugins/support/plugin_host.h"

#include <stdexcept>

namespace ov::testing {

void initGtk() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) {
      return;
    }
    g_usleep(100 * 1000);
  }
  throw std::runtime_error("No display: run under Xvfb");
}

PluginHost::PluginHost() {
  initGtk();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window_), 320, 200);
  view_ = gtk_event_box_new();
  // Our own references, so a test may destroy the window first.
  g_object_ref(window_);
  g_object_ref_sink(view_);
  gtk_container_add(GTK_CONTAINER(window_), view_);
  registry_ = std::make_unique<engine::PluginRegistry>(view_);
}

PluginHost::~PluginHost() {
  registry_.reset();
  gtk_widget_destroy(window_);
  g_object_unref(view_);
  g_object_unref(window_);
}

}  // namespace ov::testing
