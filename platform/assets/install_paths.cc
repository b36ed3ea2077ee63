#include "platform/assets/install_paths.h"

namespace ov::assets {

std::filesystem::path programShareDir() {
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "share" / "orvanta").lexically_normal();
}

}  // namespace ov::assets
