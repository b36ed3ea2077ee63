#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ov::secure_store {

// Names and values that identify one secret, e.g. {{"kind", "session"}, {"user", "..."}}.
using Attributes = std::map<std::string, std::string>;

// Secrets in the desktop keyring (Secret Service through libsecret), filed under the
// application's schema. Nothing is ever kept elsewhere: without a reachable Secret Service every
// call throws SecureStoreError of kind unavailable.
class SecureStore {
 public:
  // `schema` names the application's entries in the keyring.
  explicit SecureStore(std::string schema = "com.orvanta.orvanta_app.Secret");

  // Stores `secret` under `attributes`, replacing a secret stored under the same attributes.
  // `label` is what keyring managers show.
  void store(const Attributes& attributes, std::string_view label, std::string_view secret) const;
  // A secret stored with these attributes, or none.
  std::optional<std::string> read(const Attributes& attributes) const;
  // Deletes the secrets stored under these attributes; true when one existed.
  bool remove(const Attributes& attributes) const;

  const std::string& schema() const { return schema_; }

 private:
  std::string schema_;
};

}  // namespace ov::secure_store
