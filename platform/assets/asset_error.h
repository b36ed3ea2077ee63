#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::assets {

// A shipped file that is missing, unreadable or not in the expected form; what() names it.
class AssetError : public ov::Error {
 public:
  AssetError(std::string asset, const std::string& problem);

  const std::string& asset() const { return asset_; }

 private:
  std::string asset_;
};

}  // namespace ov::assets
