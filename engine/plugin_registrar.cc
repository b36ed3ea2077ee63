#include "engine/plugin_registrar.h"

namespace ov::engine {

void PluginRegistrar::setMethodHandler(const std::string& channel, MethodHandler handler) {
  if (auto messenger = messenger_.lock()) {
    messenger->setMethodHandler(channel, std::move(handler));
  }
}

}  // namespace ov::engine
