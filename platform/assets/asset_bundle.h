#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace ov::assets {

// The files shipped under share/orvanta/assets. Names are relative to that folder; a leading
// "assets/" is accepted, so the names the screens use ("assets/images/x.gif") work as they stand.
// Every failure is an AssetError naming the asset.
class AssetBundle {
 public:
  explicit AssetBundle(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Full path of an existing asset.
  std::filesystem::path path(std::string_view name) const;
  std::vector<std::uint8_t> readBytes(std::string_view name) const;
  // UTF-8 text.
  std::string readText(std::string_view name) const;
  nlohmann::ordered_json readJson(std::string_view name) const;

  // The bundle of this program: $ORVANTA_ASSETS_DIR when set, else share/orvanta/assets beside
  // the program.
  // Process-wide like GTK's icon theme: ui::assetPath finds icons deep in the widget tree by it.
  static AssetBundle& instance();
  // Replaces the process-wide bundle (tests); nullptr restores the default.
  static void setInstance(std::unique_ptr<AssetBundle> bundle);

 private:
  std::filesystem::path root_;
};

}  // namespace ov::assets
