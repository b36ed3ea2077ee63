#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class LocalDatabasePlugin {
 public:
  static constexpr char kName[] = "LocalDatabasePlugin";
  static constexpr char kChannel[] = "orvanta/local_database";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
