#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class WindowControlPlugin {
 public:
  static constexpr char kName[] = "WindowControlPlugin";
  static constexpr char kChannel[] = "orvanta/window_control";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
