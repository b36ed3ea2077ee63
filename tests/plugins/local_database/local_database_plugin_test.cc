#include "plugins/local_database/local_database_plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"
#include "tests/support/test_paths.h"

namespace ov::plugins {
namespace {

namespace fs = std::filesystem;
using testing::callChannel;

// XDG_DATA_HOME is a folder of the build tree, set by the test's environment.
TEST(LocalDatabasePluginTest, AnswersTheApplicationsDataFolderAndCreatesItPrivate) {
  const std::string dataHome = ov::testing::requiredEnv("XDG_DATA_HOME");
  fs::remove_all(dataHome);
  testing::PluginHost host;
  host.add<LocalDatabasePlugin>();

  auto result = callChannel(LocalDatabasePlugin::kChannel, "getDatabaseDirectory");

  ASSERT_TRUE(result.ok()) << result.error().message;
  auto expected = fs::path(dataHome) / "com.orvanta.orvanta_app";
  EXPECT_EQ(result.value(), expected.string());
  ASSERT_TRUE(fs::is_directory(expected));
  EXPECT_EQ(fs::status(expected).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(LocalDatabasePluginTest, AnUnknownMethodIsNotImplemented) {
  testing::PluginHost host;
  host.add<LocalDatabasePlugin>();

  auto result = callChannel(LocalDatabasePlugin::kChannel, "dropEverything");

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, "not_implemented");
}

}  // namespace
}  // namespace ov::plugins
