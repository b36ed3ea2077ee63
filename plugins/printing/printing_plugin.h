#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class PrintingPlugin {
 public:
  static constexpr char kName[] = "PrintingPlugin";
  static constexpr char kChannel[] = "orvanta/printing";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
