#pragma once

#include <stdexcept>
#include <string>

namespace ov::desktop {

// A file or address could not be handed to the desktop's default application.
class LaunchError : public std::runtime_error {
 public:
  explicit LaunchError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ov::desktop
