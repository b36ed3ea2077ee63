#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/task.h"

namespace ov::secure_store {

// Names and values that identify one secret, e.g. {{"kind", "session"}, {"user", "..."}}.
using Attributes = std::map<std::string, std::string>;

// Secrets in the desktop keyring (Secret Service through libsecret), filed under the
// application's schema. Nothing is ever kept elsewhere: without a reachable Secret Service every
// call fails with SecureStoreError of kind unavailable.
class SecureStore {
 public:
  // `schema` names the application's entries in the keyring.
  explicit SecureStore(std::string schema = "com.orvanta.orvanta_app.Secret");

  // Stores `secret` under `attributes`, replacing a secret stored under the same attributes.
  // `label` is what keyring managers show.
  ov::async::Task<void> store(Attributes attributes, std::string label, std::string secret) const;
  // A secret stored with these attributes, or none.
  ov::async::Task<std::optional<std::string>> read(Attributes attributes) const;
  // Deletes the secrets stored with these attributes; true when one existed.
  ov::async::Task<bool> remove(Attributes attributes) const;

  const std::string& schema() const { return schema_; }

 private:
  std::string schema_;
};

}  // namespace ov::secure_store
