#include "app/legacy_reports/legacy_reports_beta.h"

#include <algorithm>
#include <array>

#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

constexpr std::array<std::string_view, 10> kReleasedPanels{
    "depression",     "lactation",    "celiac",    "dentistry", "carrier",
    "critical_basic", "critical_wgs", "nutrition", "detox",     "fitness"};

}  // namespace

bool LegacyReportsBeta::isReleased(std::string_view panel) {
  return std::find(kReleasedPanels.begin(), kReleasedPanels.end(), panel) != kReleasedPanels.end();
}

std::optional<std::string> LegacyReportsBeta::badgeFor(std::string_view panel) {
  if (isReleased(panel)) {
    return std::nullopt;
  }
  return "BETA";
}

bool LegacyReportsBeta::showsVisual(std::string_view panel, std::optional<std::string_view> email,
                                    const settings::InstallationSettings& settings) {
  return isReleased(panel) || isEnabledFor(email, settings);
}

bool LegacyReportsBeta::isEnabledFor(std::optional<std::string_view> email,
                                     const settings::InstallationSettings& settings) {
  return settings.reportBetaTesters().contains(email);
}

}  // namespace ov
