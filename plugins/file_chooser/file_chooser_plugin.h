#pragma once

#include "engine/plugin_registrar.h"

namespace ov::plugins {

//
class FileChooserPlugin {
 public:
  static constexpr char kName[] = "FileChooserPlugin";
  static constexpr char kChannel[] = "orvanta/file_chooser";

  static void registerWithRegistrar(engine::PluginRegistrar& registrar);
};

}  // namespace ov::plugins
