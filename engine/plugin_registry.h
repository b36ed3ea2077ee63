#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/messenger.h"
#include "engine/plugin_registrar.h"

namespace ov::engine {

// Hands out registrars by plug-in name and owns the channels the plug-ins answer on.
class PluginRegistry {
 public:
  explicit PluginRegistry(GtkWidget* view) : view_(view), messenger_(Messenger::create()) {}

  std::shared_ptr<PluginRegistrar> registrarForPlugin(const std::string& pluginName);
  // In the order the registrars were asked for.
  const std::vector<std::string>& pluginNames() const { return pluginNames_; }

 private:
  GtkWidget* view_;
  std::shared_ptr<Messenger> messenger_;
  std::vector<std::string> pluginNames_;
};

}  // namespace ov::engine
