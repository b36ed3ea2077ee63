#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "cloud/auth/session_tokens.h"
#include "platform/async/task.h"
#include "platform/secure_store/secure_store.h"

namespace ov::cloud {

// The signed-in session in the desktop keyring, one entry per app client. Nothing else keeps it.
//
// A sign-out that cannot reach the keyring leaves a marker file (no secret in it) at
// `signOutMarker`: while it is there no stored session is loaded, and the next load removes the
// entry. A saved session takes the marker away. An empty path keeps no marker.
class TokenStore {
 public:
  TokenStore(secure_store::SecureStore& store, std::string clientId,
             std::filesystem::path signOutMarker = {});

  async::Task<void> save(const SessionTokens& tokens) const;
  // The stored session; none when there is none, it cannot be read back or its sign-out was asked.
  async::Task<std::optional<SessionTokens>> load() const;
  // Throws SecureStoreError when the keyring entry could not be removed; the marker then stays.
  async::Task<void> clear() const;

 private:
  secure_store::Attributes attributes() const;
  bool signOutPending() const;
  void markSignOut() const;
  void unmarkSignOut() const;

  secure_store::SecureStore& store_;
  std::string clientId_;
  std::filesystem::path signOutMarker_;
};

}  // namespace ov::cloud
