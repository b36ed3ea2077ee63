#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::cloud {

// The cloud client's own configuration failure: a document that is not a JSON object, a missing
// or malformed member, an insecure endpoint, or a second configuration of the process.
class ConfigurationException : public ov::Error {
 public:
  explicit ConfigurationException(const std::string& message) : ov::Error(message) {}
};

}  // namespace ov::cloud
