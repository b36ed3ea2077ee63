#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/plugin_registry.h"
#include "host/my_application.h"
#include "host/register_plugins.h"
#include "tests/plugins/support/main_loop_wait.h"

namespace {

struct LogLine {
  GLogLevelFlags level;
  std::string domain;
  std::string message;
};

std::vector<LogLine>& capturedLog() {
  static std::vector<LogLine> lines;
  return lines;
}

GLogWriterOutput captureLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  LogLine line{level, "", ""};
  for (gsize i = 0; i < count; ++i) {
    std::string key = fields[i].key;
    auto value = static_cast<const char*>(fields[i].value);
    if (key == "MESSAGE") {
      line.message = value;
    } else if (key == "GLIB_DOMAIN") {
      line.domain = value;
    }
  }
  capturedLog().push_back(line);
  return G_LOG_WRITER_HANDLED;
}

TEST(MyApplicationTest, IsANonUniqueGtkApplicationWithTheOrvantaId) {
  g_autoptr(MyApplication) app = my_application_new();

  EXPECT_STREQ(G_OBJECT_TYPE_NAME(app), "MyApplication");
  EXPECT_TRUE(GTK_IS_APPLICATION(app));
  EXPECT_STREQ(g_application_get_application_id(G_APPLICATION(app)), "com.orvanta.orvanta_app");
  EXPECT_EQ(g_application_get_flags(G_APPLICATION(app)), G_APPLICATION_NON_UNIQUE);
  // Disposing twice is harmless.
  g_object_run_dispose(G_OBJECT(app));
  g_object_run_dispose(G_OBJECT(app));
}

// The same application id already exported on this process's session bus connection makes the
// bus refuse the registration.
TEST(MyApplicationTest, ARefusedRegistrationWarnsAndExitsWithOneWithoutActivating) {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_NE(bus, nullptr) << "needs a session bus: run under dbus-run-session";
  g_log_set_writer_func(captureLog, nullptr, nullptr);
  g_autoptr(GApplication) first =
      g_application_new("com.orvanta.orvanta_app", G_APPLICATION_NON_UNIQUE);
  g_autoptr(GError) error = nullptr;
  ASSERT_TRUE(g_application_register(first, nullptr, &error)) << error->message;

  g_autoptr(MyApplication) app = my_application_new();
  int activations = 0;
  // Should it activate after all, the run ends instead of waiting for its window to close.
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication* app, int* n) {
                     ++*n;
                     g_application_quit(app);
                   }),
                   &activations);
  char program[] = "orvanta";
  char argument[] = "a";
  char* argv[] = {program, argument, nullptr};

  int status = g_application_run(G_APPLICATION(app), 2, argv);

  EXPECT_EQ(status, 1);
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(gtk_window_list_toplevels(), nullptr);
  std::vector<std::string> warnings;
  for (const auto& line : capturedLog()) {
    if (line.level & G_LOG_LEVEL_WARNING) {
      EXPECT_EQ(line.domain, "");
      warnings.push_back(line.message);
    }
  }
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Failed to register: ", 0), 0u) << warnings[0];
  EXPECT_GT(warnings[0].size(), std::string("Failed to register: ").size());
}

TEST(RegisterPluginsTest, RegistersTheSixPlugInsInTheirOrderAndEachAnswersOnItsChannel) {
  ov::engine::PluginRegistry registry(nullptr);

  register_plugins(registry);

  EXPECT_EQ(
      registry.pluginNames(),
      (std::vector<std::string>{"LocalDatabasePlugin", "WindowControlPlugin", "FileChooserPlugin",
                                "PrintingPlugin", "SqlitePlugin", "UrlLauncherPlugin"}));
  for (const char* channel :
       {"orvanta/local_database", "orvanta/window_control", "orvanta/file_chooser",
        "orvanta/printing", "orvanta/sqlite", "orvanta/url_launcher"}) {
    auto reply = ov::testing::callChannel(channel, "noSuchMethod");
    EXPECT_EQ(reply.error().code, "not_implemented") << channel;
  }
}

}  // namespace
