#pragma once

#include <functional>
#include <string>

#include "app/hub/account_details_sections.h"

namespace Gtk {
class Widget;
}

namespace ov {

namespace settings {
class InstallationSettings;
}
struct PathwayPatternServices;

// The page of a panel's older reports, as a new managed widget; nullptr where that page is not
// built yet (nutrition).
Gtk::Widget* makeLegacyLinksPage(const LegacyScreenConfig& config, const std::string& custID,
                                 const settings::InstallationSettings& settings);

// What the hub lets a report screen do; each action is given only where the hub offers it.
struct LegacyScreenActions {
  std::function<void()> onImpute;
  std::function<void()> onAsk;
  // The page of the report's older files and tables, where the hub has one.
  std::function<Gtk::Widget*()> classicPage;
  // The carrier view's way to the genome's full pharmacogenomic panel.
  std::function<void()> onOpenPgxPanel;
};

// The report screen the hub opens for a legacy panel tile, as a new managed widget; nullptr for
// panels whose view is not built yet. `patterns` gives the nutrition panel its pathway pattern.
Gtk::Widget* makeLegacyReportScreen(const LegacyScreenConfig& config, const std::string& custID,
                                    const settings::InstallationSettings& settings,
                                    const LegacyScreenActions& actions = {},
                                    PathwayPatternServices* patterns = nullptr);

}  // namespace ov
