#pragma once

#include <filesystem>

namespace ov::assets {

// share/orvanta beside the running program: <dir of the executable>/../share/orvanta.
std::filesystem::path programShareDir();
// The assets of this program: $ORVANTA_ASSETS_DIR when set, else share/orvanta/assets.
std::filesystem::path programAssetsDir();

}  // namespace ov::assets
