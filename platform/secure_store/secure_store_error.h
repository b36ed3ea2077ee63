#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::secure_store {

class SecureStoreError : public ov::Error {
 public:
  enum class Kind {
    unavailable,  // no Secret Service reachable (no session bus, no keyring running)
    failed,       // the keyring refused or failed the request (locked, no default collection...)
  };

  SecureStoreError(Kind kind, const std::string& message) : ov::Error(message), kind_(kind) {}

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace ov::secure_store
