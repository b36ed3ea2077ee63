#pragma once

#include <stdexcept>
#include <string>

#include "platform/error/error.h"

namespace ov::settings {

// The installation settings file is missing, unreadable or holds a value of the wrong form.
class SettingsError : public ov::Error {
 public:
  explicit SettingsError(const std::string& message);
};

}  // namespace ov::settings
