/*
 * Writes a user-dirs.dirs file that names a Downloads folder and points this process at it through
 * XDG_CONFIG_HOME.
 */
#include "tests/e2e/support/downloads_folder.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>

namespace ov::testing {

void nameDownloadsFolder(const std::filesystem::path& configHome,
                         const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::filesystem::create_directories(configHome);
  std::ofstream(configHome / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"" << folder.string() << "\"\n";
}

OwnDownloadsFolder::OwnDownloadsFolder() {
  nameDownloadsFolder(home_ / "config", path());
  setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
  // GLib caches the special folders, so the reload has to follow both the file and the variable.
  g_reload_user_special_dirs_cache();
}

}  // namespace ov::testing
