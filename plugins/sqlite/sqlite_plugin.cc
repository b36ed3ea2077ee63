#include "plugins/sqlite/sqlite_plugin.h"

#include <sqlite3.h>

#include <string>

#include "engine/method_arguments.h"

namespace ov::plugins {
namespace {

// Opens (creating when absent) and reads the schema, which fails on a file that is not a database.
void open(const nlohmann::ordered_json& arguments, const engine::MethodResponder& respond) {
  auto path = engine::requireString(arguments, "path");
  if (path.empty()) {
    throw engine::BadArguments("The database path is empty");
  }
  sqlite3* db = nullptr;
  int status =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (status == SQLITE_OK) {
    status = sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
  }
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(status);
  sqlite3_close(db);
  if (status != SQLITE_OK) {
    respond.error("sqlite_error", "Could not open the database " + path + ": " + message);
    return;
  }
  respond.success({{"path", path}, {"sqliteVersion", sqlite3_libversion()}});
}

}  // namespace

void SqlitePlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  registrar.setMethodHandler(kChannel,
                             [](const engine::MethodCall& call, engine::MethodResponder respond) {
                               if (call.method == "open") {
                                 open(call.arguments, respond);
                               } else {
                                 respond.notImplemented(call.method);
                               }
                             });
}

}  // namespace ov::plugins
