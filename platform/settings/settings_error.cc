#include "platform/settings/settings_error.h"

namespace ov::settings {

SettingsError::SettingsError(const std::string& message) : std::runtime_error(message) {}

}  // namespace ov::settings
