#pragma once

#include <filesystem>

namespace ov::assets {

// share/orvanta beside the running program: <dir of the executable>/../share/orvanta.
std::filesystem::path programShareDir();

}  // namespace ov::assets
