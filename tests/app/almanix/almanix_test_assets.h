#pragma once

#include <memory>
#include <string>

#include "platform/assets/asset_bundle.h"
#include "tests/support/temp_dir.h"

namespace ov::testing {

// A small asset bundle in a temporary folder: the reference files a test writes.
class AlmanixTestAssets {
 public:
  AlmanixTestAssets() : bundle_(std::make_unique<assets::AssetBundle>(dir_.path())) {}

  void write(const std::string& dataFile, const std::string& content) {
    dir_.write("data/" + dataFile, content);
  }
  void remove(const std::string& dataFile) { std::filesystem::remove(dir_ / ("data/" + dataFile)); }
  const assets::AssetBundle& bundle() const { return *bundle_; }

 private:
  TempDir dir_;
  std::unique_ptr<assets::AssetBundle> bundle_;
};

}  // namespace ov::testing
