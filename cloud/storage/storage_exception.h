#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::cloud {

// A storage operation that did not succeed: a key the client will not send, an action the
// bucket's rules refuse the caller, no object, another status from the store, or no connection.
class StorageException : public ov::Error {
 public:
  enum class Kind { invalidPath, accessDenied, notFound, httpStatus, network };

  StorageException(Kind kind, const std::string& message, int httpStatus = 0)
      : ov::Error(message), kind_(kind), httpStatus_(httpStatus) {}

  Kind kind() const { return kind_; }
  int httpStatus() const { return httpStatus_; }

 private:
  Kind kind_;
  int httpStatus_;
};

}  // namespace ov::cloud
