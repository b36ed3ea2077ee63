#pragma once

#include <stdexcept>
#include <string>

namespace ov::json {

// A JSON value of the wrong type (or a missing required field); what() names the field.
class TypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace ov::json
