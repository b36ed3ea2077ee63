#include "platform/desktop/unused_file_name.h"

#include <string>

namespace ov::desktop {

std::filesystem::path unusedFilePath(const std::filesystem::path& folder,
                                     std::string_view fileName) {
  std::filesystem::path path = folder / fileName;
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
    return path;
  const std::filesystem::path name(fileName);
  // "report.tar.pdf" -> "report.tar (2).pdf"; a name without an extension gets the number at the
  // end.
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  for (int n = 2;; ++n) {
    path = folder / (stem + " (" + std::to_string(n) + ")" + extension);
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
      return path;
  }
}

}  // namespace ov::desktop
