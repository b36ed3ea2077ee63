#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "engine/plugin_registry.h"

namespace ov::testing {

// Opens GTK's display. A loaded machine's Xvfb now and then refuses a connection and takes it a
// moment later, so this tries for a few seconds; throws std::runtime_error without a display.
void initGtk();

// A window holding a stand-in engine view with its own plug-in registry, as the host builds it
// but without loading an application library. Needs a display (the ui label's Xvfb).
class PluginHost {
 public:
  PluginHost();
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  GtkWindow* window() const { return GTK_WINDOW(window_); }
  GtkWidget* view() const { return view_; }
  engine::PluginRegistry& registry() { return *registry_; }

  // Registers one plug-in the way the host does.
  template <typename Plugin>
  void add() {
    auto registrar = registry_->registrarForPlugin(Plugin::kName);
    Plugin::registerWithRegistrar(*registrar);
  }

 private:
  GtkWidget* window_;
  GtkWidget* view_;
  std::unique_ptr<engine::PluginRegistry> registry_;
};

}  // namespace ov::testing
