#pragma once

#include <string_view>

namespace ov::desktop {

// The application's version ("1.0.0") and build number, fixed when the program is built.
std::string_view appVersion();
std::string_view appBuildNumber();

}  // namespace ov::desktop
