#include "host/register_plugins.h"

#include "plugins/file_chooser/file_chooser_plugin.h"
#include "plugins/local_database/local_database_plugin.h"
#include "plugins/printing/printing_plugin.h"
#include "plugins/sqlite/sqlite_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_control/window_control_plugin.h"

void register_plugins(ov::engine::PluginRegistry& registry) {
  using namespace ov::plugins;
  // Each registrar is held until all six are done; locals release them in reverse order.
  auto local_database = registry.registrarForPlugin(LocalDatabasePlugin::kName);
  LocalDatabasePlugin::registerWithRegistrar(*local_database);
  auto window_control = registry.registrarForPlugin(WindowControlPlugin::kName);
  WindowControlPlugin::registerWithRegistrar(*window_control);
  auto file_chooser = registry.registrarForPlugin(FileChooserPlugin::kName);
  FileChooserPlugin::registerWithRegistrar(*file_chooser);
  auto printing = registry.registrarForPlugin(PrintingPlugin::kName);
  PrintingPlugin::registerWithRegistrar(*printing);
  auto sqlite = registry.registrarForPlugin(SqlitePlugin::kName);
  SqlitePlugin::registerWithRegistrar(*sqlite);
  auto url_launcher = registry.registrarForPlugin(UrlLauncherPlugin::kName);
  UrlLauncherPlugin::registerWithRegistrar(*url_launcher);
}
