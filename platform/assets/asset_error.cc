#include "platform/assets/asset_error.h"

namespace ov::assets {

AssetError::AssetError(std::string asset, const std::string& problem)
    : ov::Error("Asset \"" + asset + "\": " + problem), asset_(std::move(asset)) {}

}  // namespace ov::assets
