#pragma once

#include <filesystem>
#include <optional>

namespace ov::desktop {

// The user's folders that the application writes into.
struct UserFolders {
  std::optional<std::filesystem::path> downloads;  // XDG download folder, when configured
  std::optional<std::filesystem::path> documents;  // XDG documents folder, when configured
  std::filesystem::path appData;                   // the application's own data folder

  // The folders of the signed-in desktop user (XDG user dirs and data home).
  static UserFolders ofUser();

  // Where saved files go: Downloads, else Documents, else the application's data folder
  // (created when missing). A configured folder that does not exist is skipped.
  std::filesystem::path saveFolder() const;
};

}  // namespace ov::desktop
