#include "host/header_bar_rule.h"

#include <gtest/gtest.h>

namespace ov::host {
namespace {

TEST(HeaderBarRuleTest, OnlyX11WindowManagersOtherThanGnomeShellKeepTheirTitleBar) {
  struct Case {
    ScreenKind screen;
    const char* windowManager;
    bool headerBar;
  };
  const Case cases[] = {
      {ScreenKind::kNone, nullptr, true},
      {ScreenKind::kOther, nullptr, true},  // Wayland
      {ScreenKind::kX11, "GNOME Shell", true},
      {ScreenKind::kX11, "Mutter", false},
      {ScreenKind::kX11, "gnome shell", false},
      {ScreenKind::kX11, "GNOME Shell ", false},
      {ScreenKind::kX11, "unknown", false},  // what GDK reports without a name
      {ScreenKind::kX11, "", false},
      {ScreenKind::kX11, nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(usesHeaderBar(c.screen, c.windowManager), c.headerBar)
        << int(c.screen) << " " << (c.windowManager ? c.windowManager : "(none)");
  }
}

}  // namespace
}  // namespace ov::host
