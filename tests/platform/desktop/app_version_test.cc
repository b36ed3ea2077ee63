#include "platform/desktop/app_version.h"

#include <gtest/gtest.h>

namespace ov::desktop {
namespace {

TEST(AppVersion, ComesFromTheBuild) {
  EXPECT_EQ(appVersion(), OV_EXPECTED_VERSION);
  EXPECT_EQ(appBuildNumber(), OV_EXPECTED_BUILD_NUMBER);
  EXPECT_FALSE(appVersion().empty());
}

}  // namespace
}  // namespace ov::desktop
