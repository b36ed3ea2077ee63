#include "engine/plugin_registry.h"

namespace ov::engine {

std::shared_ptr<PluginRegistrar> PluginRegistry::registrarForPlugin(const std::string& pluginName) {
  pluginNames_.push_back(pluginName);
  return std::make_shared<PluginRegistrar>(pluginName, view_, messenger_);
}

}  // namespace ov::engine
