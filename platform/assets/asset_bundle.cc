#include "platform/assets/asset_bundle.h"

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/assets/asset_error.h"
#include "platform/assets/install_paths.h"

namespace ov::assets {
namespace {

std::unique_ptr<AssetBundle>& current() {
  static std::unique_ptr<AssetBundle> bundle;
  return bundle;
}

std::filesystem::path defaultRoot() {
  return programAssetsDir();
}

// The name relative to the bundle root; names that could leave the root are refused.
std::filesystem::path relativeName(std::string_view name) {
  std::string_view rest = name;
  if (rest.starts_with("assets/")) {
    rest.remove_prefix(7);
  }
  std::filesystem::path relative(rest);
  if (rest.empty() || relative.is_absolute()) {
    throw AssetError(std::string(name), "not a valid asset name");
  }
  for (const auto& part : relative) {
    if (part == "..") {
      throw AssetError(std::string(name), "not a valid asset name");
    }
  }
  return relative;
}

}  // namespace

AssetBundle::AssetBundle(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path AssetBundle::path(std::string_view name) const {
  auto full = root_ / relativeName(name);
  std::error_code error;
  if (!std::filesystem::is_regular_file(full, error)) {
    throw AssetError(std::string(name), "not found in " + root_.string());
  }
  return full;
}

std::vector<std::uint8_t> AssetBundle::readBytes(std::string_view name) const {
  const auto full = path(name);
  std::ifstream in(full, std::ios::binary);
  if (!in.is_open()) {
    throw AssetError(std::string(name), "could not be opened");
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw AssetError(std::string(name), "could not be read");
  }
  return bytes;
}

std::string AssetBundle::readText(std::string_view name) const {
  const auto bytes = readBytes(name);
  std::string text(bytes.begin(), bytes.end());
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    throw AssetError(std::string(name), "is not UTF-8 text");
  }
  return text;
}

nlohmann::ordered_json AssetBundle::readJson(std::string_view name) const {
  const auto text = readText(name);
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw AssetError(std::string(name), std::string("is not valid JSON: ") + error.what());
  }
}

AssetBundle& AssetBundle::instance() {
  auto& bundle = current();
  if (!bundle) {
    bundle = std::make_unique<AssetBundle>(defaultRoot());
  }
  return *bundle;
}

void AssetBundle::setInstance(std::unique_ptr<AssetBundle> bundle) {
  current() = std::move(bundle);
}

}  // namespace ov::assets
