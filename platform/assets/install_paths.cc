#include "platform/assets/install_paths.h"

#include <cstdlib>

namespace ov::assets {

std::filesystem::path programShareDir() {
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "share" / "orvanta").lexically_normal();
}

std::filesystem::path programAssetsDir() {
  if (const char* dir = std::getenv("ORVANTA_ASSETS_DIR"); dir != nullptr && *dir != '\0')
    return dir;
  return programShareDir() / "assets";
}

}  // namespace ov::assets
