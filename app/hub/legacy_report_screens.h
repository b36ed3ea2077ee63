#pragma once

#include <functional>
#include <string>

#include "app/hub/account_details_sections.h"

namespace Gtk {
class Widget;
}

namespace ov {

namespace assets {
class AssetBundle;
}
namespace desktop {
class Launcher;
}
namespace pdf {
class FontProvider;
}
namespace settings {
class InstallationSettings;
}
struct AppServices;
struct PathwayPatternServices;
class S3DataService;

// What the older reports' screens use: the installation's settings, the desktop's launcher, the
// shipped samples, the customer's report files, the fonts of their PDFs and, for the nutrition
// panel, its pathway pattern. All outlive the screens.
struct LegacyReportServices {
  const settings::InstallationSettings& settings;
  const desktop::Launcher& launcher;
  const assets::AssetBundle& assets;
  const S3DataService& reportFiles;
  pdf::FontProvider& pdfFonts;
  PathwayPatternServices* patterns = nullptr;

  static LegacyReportServices of(AppServices& services);
};

// The page of a panel's older reports, as a new managed widget; nullptr where that page is not
// built yet (nutrition).
Gtk::Widget* makeLegacyLinksPage(const LegacyScreenConfig& config, const std::string& custID,
                                 const LegacyReportServices& services);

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
// panels whose view is not built yet.
Gtk::Widget* makeLegacyReportScreen(const LegacyScreenConfig& config, const std::string& custID,
                                    const LegacyReportServices& services,
                                    const LegacyScreenActions& actions = {});

}  // namespace ov
