#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::json {

// A JSON value of the wrong type (or a missing required field); what() names the field.
class TypeError : public Error {
 public:
  using Error::Error;
};

}  // namespace ov::json
