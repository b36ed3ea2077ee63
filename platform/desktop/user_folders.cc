#include "platform/desktop/user_folders.h"

#include <glib.h>

#include <system_error>

#include "platform/desktop/app_id.h"

namespace ov::desktop {
namespace {

std::optional<std::filesystem::path> specialDir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  if (dir == nullptr || *dir == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(dir);
}

bool isFolder(const std::optional<std::filesystem::path>& path) {
  std::error_code error;
  return path.has_value() && std::filesystem::is_directory(*path, error);
}

}  // namespace

UserFolders UserFolders::ofUser() {
  return {specialDir(G_USER_DIRECTORY_DOWNLOAD), specialDir(G_USER_DIRECTORY_DOCUMENTS),
          std::filesystem::path(g_get_user_data_dir()) / kAppId};
}

std::filesystem::path UserFolders::saveFolder() const {
  if (isFolder(downloads)) {
    return *downloads;
  }
  if (isFolder(documents)) {
    return *documents;
  }
  std::filesystem::create_directories(appData);
  return appData;
}

}  // namespace ov::desktop
