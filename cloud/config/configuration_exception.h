#pragma once

#include <stdexcept>
#include <string>

namespace ov::cloud {

// The cloud client's own configuration failure: a document that is not a JSON object, a missing
// or malformed member, an insecure endpoint, or a second configuration of the process.
class ConfigurationException : public std::runtime_error {
 public:
  explicit ConfigurationException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ov::cloud
