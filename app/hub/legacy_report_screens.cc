#include "app/hub/legacy_report_screens.h"

#include <gtkmm/widget.h>

#include <map>

#include "app/legacy_reports/legacy_link_pages.h"
#include "app/legacy_reports/legacy_links_scaffold.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/legacy_reports/legacy_report_source.h"
#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/services/store_links.h"
#include "app/widgets/not_available_page.h"
#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

constexpr const char* kDisclaimer =
    "For scientific and educational information only. It does not diagnose, treat or prevent any "
    "condition. Talk to your doctor before starting, stopping or changing any treatment.";

using PageOf = LegacyLinksPage (*)(const LegacyLinkHosts&, const LegacyLinkAccount&);

}  // namespace

Gtk::Widget* makeLegacyLinksPage(const LegacyScreenConfig& config, const std::string& custID) {
  static const std::map<std::string, PageOf> kPages{
      {"carrier", carrierReportPage},
      {"celiac", celiacReportPage},
      {"critical_basic", criticalBasicReportPage},
      {"critical_wgs", criticalWGSReportPage},
      {"dentistry", dentistryReportPage},
      {"depression", depressionReportPage},
      {"detox", detoxReportPage},
      {"fitness", fitnessReportPage},
      {"lactation", lactationReportPage},
  };
  const auto page = kPages.find(config.panel);
  if (page == kPages.end()) {
    return nullptr;
  }
  const LegacyLinkAccount account{custID, config.recordAccountType, config.imputed};
  return Gtk::manage(new LegacyLinksScaffold(
      page->second(LegacyLinkHosts::of(settings::InstallationSettings::instance()), account)));
}

Gtk::Widget* makeLegacyReportScreen(const LegacyScreenConfig& config, const std::string& custID,
                                    const LegacyScreenActions& actions) {
  const bool detox = config.panel == "detox";
  if (config.panel != "nutrition" && !detox) {
    return nullptr;
  }
  LegacyReportScreenOptions options;
  options.title = config.title;
  options.source =
      std::make_shared<CustomerLegacyReportSource>(custID, config.sourcePanel, config.variants);
  if (config.hasSample) {
    options.sampleSource = std::make_shared<SampleLegacyReportSource>(
        SampleLegacyReportSource::assetPathFor(config.panel));
  }
  const std::string upgradeUrl =
      detox ? storeUrl(custID, "app_detox_upgrade", "Omnivex")
            : "https://" + settings::InstallationSettings::instance().webSiteHost() +
                  "/omnivex_nutrition_report_description.php";
  options.viewBuilder = nutritionReportViewBuilder(
      detox ? NutritionPanel::detox : NutritionPanel::nutrition, upgradeUrl);
  options.searchHint = config.searchHint;
  options.disclaimer = kDisclaimer;
  // The pages of older reports need the report store's address, which is not set up yet.
  options.classicReportBuilder =
      [title = detox ? std::string("Detoxification and Methylation Reports") : config.title](
          Gtk::Widget&) -> Gtk::Widget* { return Gtk::manage(new NotAvailablePage(title)); };
  options.onRequestImputation = actions.onImpute;
  options.onAskAboutReport = actions.onAsk;
  if (config.hasPdf) {
    options.pdfBuilder = detox ? detoxReportPdfBuilder() : nutritionReportPdfBuilder();
    options.pdfFileName = ReportPdfFileNamer(detox ? detoxPdfFileName : nutritionPdfFileName);
  }
  return Gtk::manage(new LegacyReportScreen(std::move(options)));
}

}  // namespace ov
