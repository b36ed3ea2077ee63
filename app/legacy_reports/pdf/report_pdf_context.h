#pragma once

#include <string>

namespace ov {
namespace pdf {
class FontProvider;
}
namespace settings {
class InstallationSettings;
}

// What every panel PDF is made with besides its report: the fonts it is set in and the service's
// web address its footers print. The provider belongs to whoever made it (the composition root),
// which outlives every PDF.
struct ReportPdfContext {
  pdf::FontProvider& fonts;
  std::string siteLabel;

  static ReportPdfContext of(pdf::FontProvider& fonts,
                             const settings::InstallationSettings& settings);
};

}  // namespace ov
