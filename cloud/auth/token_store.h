#pragma once

#include <optional>
#include <string>

#include "cloud/auth/session_tokens.h"
#include "platform/async/task.h"
#include "platform/secure_store/secure_store.h"

namespace ov::cloud {

// The signed-in session in the desktop keyring, one entry per app client. Nothing else keeps it.
class TokenStore {
 public:
  TokenStore(secure_store::SecureStore& store, std::string clientId);

  async::Task<void> save(const SessionTokens& tokens) const;
  // The stored session; none when there is none or it cannot be read back.
  async::Task<std::optional<SessionTokens>> load() const;
  async::Task<void> clear() const;

 private:
  secure_store::Attributes attributes() const;

  secure_store::SecureStore& store_;
  std::string clientId_;
};

}  // namespace ov::cloud
