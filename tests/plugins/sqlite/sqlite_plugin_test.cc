#include "plugins/sqlite/sqlite_plugin.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/plugins/support/main_loop_wait.h"
#include "tests/plugins/support/plugin_host.h"
#include "tests/support/temp_dir.h"

namespace ov::plugins {
namespace {

using testing::callChannel;

std::string readFile(const std::filesystem::path& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

class SqlitePluginTest : public ::testing::Test {
 protected:
  void SetUp() override { host_.add<SqlitePlugin>(); }

  testing::PluginHost host_;
  testing::TempDir dir_;
};

TEST_F(SqlitePluginTest, OpensANewDatabaseFile) {
  auto path = dir_ / "transfers.db";

  auto result = callChannel(SqlitePlugin::kChannel, "open", {{"path", path.string()}});

  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result.value()["path"], path.string());
  EXPECT_EQ(result.value()["sqliteVersion"], sqlite3_libversion());
  EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(SqlitePluginTest, OpensAnExistingDatabaseWithoutTouchingItsData) {
  auto path = dir_ / "existing.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (42);", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(db);
  auto before = readFile(path);

  auto result = callChannel(SqlitePlugin::kChannel, "open", {{"path", path.string()}});

  ASSERT_TRUE(result.ok());
  EXPECT_EQ(readFile(path), before);
}

TEST_F(SqlitePluginTest, AFileThatIsNotADatabaseFailsAndStaysAsItWas) {
  auto path = dir_.write("notes.db", std::string(4096, 'x'));

  auto result = callChannel(SqlitePlugin::kChannel, "open", {{"path", path.string()}});

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, "sqlite_error");
  EXPECT_NE(result.error().message.find("not a database"), std::string::npos)
      << result.error().message;
  EXPECT_EQ(readFile(path), std::string(4096, 'x'));
}

TEST_F(SqlitePluginTest, APathInAMissingFolderFails) {
  auto result =
      callChannel(SqlitePlugin::kChannel, "open", {{"path", (dir_ / "missing" / "a.db").string()}});

  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().code, "sqlite_error");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

}  // namespace
}  // namespace ov::plugins
