#include "plugins/local_database/local_database_plugin.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <string>

namespace ov::plugins {
namespace {

constexpr char kApplicationId[] = "com.orvanta.orvanta_app";

void getDatabaseDirectory(const engine::MethodResponder& respond) {
  g_autofree char* directory = g_build_filename(g_get_user_data_dir(), kApplicationId, nullptr);
  if (g_mkdir_with_parents(directory, 0700) != 0) {
    int error = errno;
    respond.error("io_error",
                  std::string("Could not create ") + directory + ": " + g_strerror(error));
    return;
  }
  respond.success(directory);
}

}  // namespace

void LocalDatabasePlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  registrar.setMethodHandler(kChannel,
                             [](const engine::MethodCall& call, engine::MethodResponder respond) {
                               if (call.method == "getDatabaseDirectory") {
                                 getDatabaseDirectory(respond);
                               } else {
                                 respond.notImplemented(call.method);
                               }
                             });
}

}  // namespace ov::plugins
