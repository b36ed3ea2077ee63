#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class SqlitePlugin {
 public:
  static constexpr char kName[] = "SqlitePlugin";
  static constexpr char kChannel[] = "orvanta/sqlite";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
