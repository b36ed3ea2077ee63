#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ov::cloud {

// Where an object lies in the bucket: a plain key, or a key built from the caller's identity-pool
// identity id ("avatars/" + id + "/...").
class StoragePath {
 public:
  using Builder = std::function<std::string(const std::string& identityId)>;

  StoragePath(std::string key);                                    // NOLINT: a plain key converts
  StoragePath(const char* key) : StoragePath(std::string(key)) {}  // NOLINT
  static StoragePath forIdentity(Builder builder);

  bool needsIdentity() const { return static_cast<bool>(builder_); }
  // The key; `identityId` is read only by identity-scoped paths.
  std::string resolve(const std::string& identityId) const;

 private:
  StoragePath() = default;
  std::string key_;
  Builder builder_;
};

// True for a key the object store addresses as written: no empty, "." or ".." segment (no leading,
// trailing or doubled "/"), which would name another folder once normalised.
bool isPlainStorageKey(std::string_view key);

}  // namespace ov::cloud
