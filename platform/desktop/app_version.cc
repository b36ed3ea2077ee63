#include "platform/desktop/app_version.h"

#include "platform/desktop/app_version_values.h"

namespace ov::desktop {

std::string_view appVersion() {
  return OV_APP_VERSION;
}

std::string_view appBuildNumber() {
  return OV_APP_BUILD_NUMBER;
}

}  // namespace ov::desktop
