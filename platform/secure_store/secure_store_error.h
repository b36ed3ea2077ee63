#pragma once

#include <stdexcept>
#include <string>

namespace ov::secure_store {

class SecureStoreError : public std::runtime_error {
 public:
  enum class Kind {
    unavailable,  // no Secret Service reachable (no session bus, no keyring running)
    failed,       // the keyring refused or failed the request (locked, no default collection...)
  };

  SecureStoreError(Kind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace ov::secure_store
