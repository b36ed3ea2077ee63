#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class UrlLauncherPlugin {
 public:
  static constexpr char kName[] = "UrlLauncherPlugin";
  static constexpr char kChannel[] = "orvanta/url_launcher";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
