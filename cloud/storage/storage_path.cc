#include "cloud/storage/storage_path.h"

#include <algorithm>

namespace ov::cloud {

StoragePath::StoragePath(std::string key) : key_(std::move(key)) {}

StoragePath StoragePath::forIdentity(Builder builder) {
  StoragePath path;
  path.builder_ = std::move(builder);
  return path;
}

std::string StoragePath::resolve(const std::string& identityId) const {
  return builder_ ? builder_(identityId) : key_;
}

bool isPlainStorageKey(std::string_view key) {
  // A control character (NUL above all) would be cut or mangled on the way to the signer.
  const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; };
  if (key.empty() || std::any_of(key.begin(), key.end(), control)) {
    return false;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = key.find('/', start);
    const std::string_view segment = key.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == "..") {
      return false;
    }
    if (end == std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
}

}  // namespace ov::cloud
