#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ov {

namespace settings {
class InstallationSettings;
}

// Which legacy panels open the visual report, and the trial gate of early features (report beta
// testers of the installation settings).
class LegacyReportsBeta {
 public:
  static bool isReleased(std::string_view panel);
  // "BETA" for a panel that is not released yet.
  static std::optional<std::string> badgeFor(std::string_view panel);
  static bool showsVisual(std::string_view panel, std::optional<std::string_view> email,
                          const settings::InstallationSettings& settings);
  static bool isEnabledFor(std::optional<std::string_view> email,
                           const settings::InstallationSettings& settings);
};

}  // namespace ov
