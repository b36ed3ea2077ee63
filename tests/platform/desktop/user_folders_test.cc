#include "platform/desktop/user_folders.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/temp_dir.h"

namespace ov::desktop {
namespace {

TEST(UserFolders, SaveFolderFallsBackFromDownloadsToDocumentsToAppData) {
  enum Folder { downloads, documents, appData };
  struct Case {
    const char* name;
    bool downloadsConfigured, downloadsExists, documentsConfigured, documentsExists;
    Folder expected;
  };
  const Case cases[] = {
      {"both exist", true, true, true, true, downloads},
      {"no downloads configured", false, false, true, true, documents},
      {"downloads configured but missing", true, false, true, true, documents},
      {"only downloads", true, true, false, false, downloads},
      {"neither configured", false, false, false, false, appData},
      {"both configured, both missing", true, false, true, false, appData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ov::testing::TempDir home;
    UserFolders folders;
    if (c.downloadsConfigured) {
      folders.downloads = home / "Downloads";
    }
    if (c.documentsConfigured) {
      folders.documents = home / "Documents";
    }
    folders.appData = home / ".local/share/com.orvanta.orvanta_app";
    if (c.downloadsExists) {
      std::filesystem::create_directories(home / "Downloads");
    }
    if (c.documentsExists) {
      std::filesystem::create_directories(home / "Documents");
    }
    const std::filesystem::path expected[] = {home / "Downloads", home / "Documents",
                                              folders.appData};
    EXPECT_EQ(folders.saveFolder(), expected[c.expected]);
    EXPECT_TRUE(std::filesystem::is_directory(expected[c.expected]));
  }
}

TEST(UserFolders, OfUserReadsTheXdgUserDirs) {
  ov::testing::TempDir home;
  home.write("config/user-dirs.dirs",
             "XDG_DOWNLOAD_DIR=\"$HOME/Ladattavat\"\nXDG_DOCUMENTS_DIR=\"$HOME/Asiakirjat\"\n");
  ASSERT_EQ(setenv("HOME", home.path().c_str(), 1), 0);
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1), 0);
  ASSERT_EQ(setenv("XDG_DATA_HOME", (home / "data").c_str(), 1), 0);
  g_reload_user_special_dirs_cache();

  const auto folders = UserFolders::ofUser();
  EXPECT_EQ(folders.downloads, home / "Ladattavat");
  EXPECT_EQ(folders.documents, home / "Asiakirjat");
  EXPECT_EQ(folders.appData, home / "data/com.orvanta.orvanta_app");
}

}  // namespace
}  // namespace ov::desktop
