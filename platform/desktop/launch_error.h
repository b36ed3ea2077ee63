#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::desktop {

// A file or address could not be handed to the desktop's default application.
class LaunchError : public ov::Error {
 public:
  explicit LaunchError(const std::string& message) : ov::Error(message) {}
};

}  // namespace ov::desktop
