#include "platform/settings/settings_error.h"

namespace ov::settings {

SettingsError::SettingsError(const std::string& message) : ov::Error(message) {}

}  // namespace ov::settings
