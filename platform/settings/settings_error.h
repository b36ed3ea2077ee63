#pragma once

#include <stdexcept>
#include <string>

namespace ov::settings {

// The installation settings file is missing, unreadable or holds a value of the wrong form.
class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const std::string& message);
};

}  // namespace ov::settings
