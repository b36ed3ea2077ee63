#include "platform/assets/asset_error.h"

namespace ov::assets {

AssetError::AssetError(std::string asset, const std::string& problem)
    : std::runtime_error("Asset \"" + asset + "\": " + problem), asset_(std::move(asset)) {}

}  // namespace ov::assets
