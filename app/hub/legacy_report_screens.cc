/*
 * Builds the screens of the older reports from two tables keyed by panel name: one leads to a
 * panel's page of links, the other to the functions that make its report view and PDF.
 * makeLegacyReportScreen finds the panel's row, sets up the customer source and, where configured,
 * the sample source, then runs the row's functions and hands the resulting builders to the screen.
 * makeLegacyLinksPage makes a page of its own and also backs the report screen's card to older
 * files. Both return nullptr for a panel their table lacks, so a caller must check the result. The
 * tables differ: nutrition has a report row but no links page.
 */
#include "app/hub/legacy_report_screens.h"

#include <gtkmm/widget.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/legacy_reports/legacy_link_pages.h"
#include "app/legacy_reports/legacy_links_scaffold.h"
#include "app/legacy_reports/legacy_report_screen.h"
#include "app/legacy_reports/legacy_report_source.h"
#include "app/legacy_reports/panels/carrier_report_view.h"
#include "app/legacy_reports/panels/celiac_report_view.h"
#include "app/legacy_reports/panels/critical_v2_view.h"
#include "app/legacy_reports/panels/critical_view.h"
#include "app/legacy_reports/panels/dentistry_report_view.h"
#include "app/legacy_reports/panels/depression_report_view.h"
#include "app/legacy_reports/panels/fitness_report_view.h"
#include "app/legacy_reports/panels/lactation_report_view.h"
#include "app/legacy_reports/panels/nutrition_report_view.h"
#include "app/legacy_reports/pdf/carrier_report_pdf.h"
#include "app/legacy_reports/pdf/celiac_report_pdf.h"
#include "app/legacy_reports/pdf/critical_report_pdf.h"
#include "app/legacy_reports/pdf/dentistry_report_pdf.h"
#include "app/legacy_reports/pdf/depression_report_pdf.h"
#include "app/legacy_reports/pdf/fitness_report_pdf.h"
#include "app/legacy_reports/pdf/lactation_report_pdf.h"
#include "app/legacy_reports/pdf/nutrition_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/legacy_reports/report_disclaimer.h"
#include "app/pathway_patterns/pattern_pdf_section.h"
#include "app/services/app_services.h"
#include "app/services/store_links.h"
#include "platform/assets/asset_bundle.h"
#include "platform/desktop/launcher.h"
#include "platform/settings/installation_settings.h"

namespace ov {
namespace {

using PageOf = LegacyLinksPage (*)(const LegacyLinkHosts&, const LegacyLinkAccount&);

}  // namespace

// The list follows the member order of the struct. The pattern services are passed as a pointer
// because they are optional there; this function sets them, and a caller that fills the struct by
// hand may leave them null.
LegacyReportServices LegacyReportServices::of(AppServices& services) {
  return {services.settings,    services.launcher, services.assets,
          services.reportFiles, services.pdfFonts, &services.pathwayPatterns};
}

namespace {

// The panels with a page of links to their older reports.
PageOf legacyLinksPageOf(const std::string& panel) {
  // Built on the first call and kept for the life of the program. The keys are the values of
  // LegacyScreenConfig::panel; a name that is missing here, such as "nutrition" or
  // "critical_basic_v2", gives nullptr instead of an error.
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
  const auto page = kPages.find(panel);
  return page == kPages.end() ? nullptr : page->second;
}

}  // namespace

Gtk::Widget* makeLegacyLinksPage(const LegacyScreenConfig& config, const std::string& custID,
                                 const LegacyReportServices& services) {
  const PageOf page = legacyLinksPageOf(config.panel);
  if (page == nullptr) {
    return nullptr;
  }
  // The account type recorded for the panel and its imputed flag come from the config; only the
  // customer id belongs to the caller.
  const LegacyLinkAccount account{custID, config.recordAccountType, config.imputed};
  // A managed widget is owned by the container it is added to, so the caller has to place it in
  // one and must not delete it.
  return Gtk::manage(new LegacyLinksScaffold(page(LegacyLinkHosts::of(services.settings), account),
                                             services.launcher, inAppWebPages(services.launcher)));
}

namespace {

// What a panel's row may use to make its view.
struct PanelInputs {
  // These references point at the parameters and locals of makeLegacyReportScreen and are valid
  // only while it runs. A row's function may read them during its call, but a builder that it
  // returns must not capture the PanelInputs, since the screen uses the builder later.
  const LegacyScreenConfig& config;
  const std::string& custID;
  const settings::InstallationSettings& settings;
  const desktop::Launcher& launcher;
  const LegacyScreenActions& actions;
  // Null when the screen's services carry no pathway patterns; a row has to test it before
  // dereferencing, as the nutrition PDF does.
  PathwayPatternServices* patterns;
  // What the panel's PDF is set in and the site its footers name.
  const ReportPdfContext& pdf;
};

// PubMed record addresses from the installation settings, which outlive every screen.
critical::PubmedAddress pubmedAddress(const settings::InstallationSettings& settings) {
  // The lambda keeps a copy of the pointer, not a reference to the parameter, so it can be copied
  // into a view or a PDF builder and called after this function has returned.
  return
      [settings = &settings](const std::string& pmid) { return settings->pubmedRecordUrl(pmid); };
}

// Everything panel-specific that a report screen is handed. To add a panel, add one row to
// panelScreens(): its view builder, PDF builder and file-name routine, and the companion
// reports (name, source panel) that load with its report.
struct PanelScreen {
  // Making a view takes two steps: this function picks the panel's inputs and returns a
  // ReportViewBuilder, which the screen receives and uses later. The PDF function below works the
  // same way.
  std::function<ReportViewBuilder(const PanelInputs&)> view;
  std::function<ReportPdfBuilder(const PanelInputs&)> pdf;
  // Left empty for a panel without a PDF; it is handed to the screen only when the config's hasPdf
  // is set.
  ReportPdfFileNamer fileName;
  // Each pair holds the name under which the companion is combined with the main report, then the
  // source panel it is read from.
  std::vector<std::pair<std::string, std::string>> companions;
};

// The settings belong to the composition root, which outlives every screen.
lactation::StudyLinkOf studyLinksOf(const settings::InstallationSettings& settings) {
  return [&settings](const lactation::StudyNote& note) {
    return lactation::studyLink(note, settings);
  };
}

// One table serves all the screens: its lambdas capture nothing and get what differs between
// screens through PanelInputs. The map is static, so the reference returned here and the iterators
// into it stay valid.
const std::map<std::string, PanelScreen>& panelScreens() {
  static const std::map<std::string, PanelScreen> kPanels{
      {"nutrition",
       {[](const PanelInputs& in) {
          // The host is put between the scheme and a path that starts with a slash, so the setting
          // has to be a bare host name without either.
          return nutritionReportViewBuilder(
              in.launcher, NutritionPanel::nutrition,
              "https://" + in.settings.webSiteHost() + "/omnivex_nutrition_report_description.php",
              in.patterns, in.custID);
        },
        [](const PanelInputs& in) {
          // With pattern services the PDF builder also gets them and the customer id; without them
          // the plain nutrition PDF is made, so a null pointer is never dereferenced here.
          return in.patterns ? nutritionPatternPdfBuilder(in.pdf, *in.patterns, in.custID)
                             : nutritionReportPdfBuilder(in.pdf);
        },
        nutritionPdfFileName,
        {}}},
      {"detox",
       {[](const PanelInputs& in) {
          // Detox shares the view builder of nutrition and is told apart by the NutritionPanel
          // value. Its link is a store address made for this customer, and it passes no pattern
          // services.
          return nutritionReportViewBuilder(
              in.launcher, NutritionPanel::detox,
              storeUrl(in.custID, "app_detox_upgrade", "Omnivex", in.settings));
        },
        [](const PanelInputs& in) { return detoxReportPdfBuilder(in.pdf); },
        detoxPdfFileName,
        {}}},
      {"depression",
       {[](const PanelInputs& in) { return depressionReportViewBuilder(in.launcher); },
        [](const PanelInputs& in) { return depressionReportPdfBuilder(in.pdf); },
        ReportPdfFileNamer(depressionPdfFileName),
        {{"side_effects", "depression_side_effects"}}}},
      {"carrier",
       {[](const PanelInputs& in) {
          // The first value is the hub's action for opening the pharmacogenetics panel and may be
          // an empty function where the hub offers none; the second is the address of that panel's
          // description.
          return carrierReportViewBuilder(
              in.launcher,
              {in.actions.onOpenPgxPanel,
               "https://" + in.settings.webSiteHost() +
                   "/whole_genome_sequencing_true_pharmacogenetics_panel_description.php"});
        },
        [](const PanelInputs& in) { return carrierReportPdfBuilder(in.pdf); },
        ReportPdfFileNamer(carrierPdfFileName),
        {}}},
      {"celiac",
       {[](const PanelInputs& in) {
          return celiacReportViewBuilder(in.launcher, CeliacCitations::of(in.settings));
        },
        [](const PanelInputs& in) {
          // The citations come from the same settings as those of the view, which keeps the screen
          // and the PDF in agreement. Lactation and critical_wgs share their link functions
          // between view and PDF in the same way.
          return celiacReportPdfBuilder(in.pdf, CeliacCitations::of(in.settings));
        },
        ReportPdfFileNamer(celiacPdfFileName),
        {}}},
      {"dentistry",
       {[](const PanelInputs& in) { return dentistryReportViewBuilder(in.launcher); },
        [](const PanelInputs& in) { return dentistryReportPdfBuilder(in.pdf); },
        ReportPdfFileNamer(dentistryPdfFileName),
        {}}},
      {"fitness",
       {[](const PanelInputs& in) { return fitnessReportViewBuilder(in.launcher); },
        [](const PanelInputs& in) { return fitnessReportPdfBuilder(in.pdf); },
        ReportPdfFileNamer(fitnessPdfFileName),
        {}}},
      {"lactation",
       {[](const PanelInputs& in) {
          return lactationReportViewBuilder(in.launcher, studyLinksOf(in.settings));
        },
        [](const PanelInputs& in) {
          return lactationReportPdfBuilder(in.pdf, studyLinksOf(in.settings));
        },
        ReportPdfFileNamer(lactationPdfFileName),
        {}}},
      {"critical_basic",
       {[](const PanelInputs& in) { return criticalBasicReportViewBuilder(in.launcher); },
        [](const PanelInputs& in) { return criticalBasicReportPdfBuilder(in.pdf); },
        ReportPdfFileNamer(criticalBasicPdfFileName),
        {}}},
      {"critical_wgs",
       {[](const PanelInputs& in) {
          return criticalWgsReportViewBuilder(in.launcher, pubmedAddress(in.settings));
        },
        [](const PanelInputs& in) {
          return criticalWgsReportPdfBuilder(in.pdf, pubmedAddress(in.settings));
        },
        ReportPdfFileNamer(criticalWgsPdfFileName),
        {}}},
      // No PDF: the hub's config of this panel asks for none.
      {"critical_basic_v2",
       {[](const PanelInputs& in) { return criticalBasicV2ReportViewBuilder(in.launcher); },
        [](const PanelInputs&) { return ReportPdfBuilder(); },
        ReportPdfFileNamer(),
        {}}},
  };
  return kPanels;
}

// The panel's report with its companions, from the customer's files or from the samples.
std::shared_ptr<const LegacyReportSource> withCompanions(
    std::shared_ptr<const LegacyReportSource> primary, const PanelScreen& panel,
    const std::function<std::shared_ptr<const LegacyReportSource>(const std::string&)>& of) {
  // Without companions the primary source is returned as it is, with no combining source around
  // it.
  if (panel.companions.empty())
    return primary;
  CombinedLegacyReportSource::Companions companions;
  // The callback decides where a companion is read from. For depression the single pair
  // ("side_effects", "depression_side_effects") calls of("depression_side_effects") and stores the
  // result under "side_effects"; that is a customer source or a sample source, depending on the
  // caller.
  for (const auto& [name, sourcePanel] : panel.companions)
    companions.emplace_back(name, of(sourcePanel));
  return std::make_shared<CombinedLegacyReportSource>(std::move(primary), std::move(companions));
}

}  // namespace

Gtk::Widget* makeLegacyReportScreen(const LegacyScreenConfig& config, const std::string& custID,
                                    const LegacyReportServices& services,
                                    const LegacyScreenActions& actions) {
  const settings::InstallationSettings& settings = services.settings;
  // The row is looked up by config.panel, while the customer's report is read from
  // config.sourcePanel, so the two names may differ. The lookup comes first so that an unknown
  // panel returns before any source is created.
  const auto row = panelScreens().find(config.panel);
  if (row == panelScreens().end()) {
    return nullptr;
  }
  const PanelScreen& panel = row->second;
  LegacyReportScreenOptions options;
  options.title = config.title;
  options.source =
      withCompanions(std::make_shared<CustomerLegacyReportSource>(
                         services.reportFiles, custID, config.sourcePanel, config.variants),
                     panel, [&](const std::string& sourcePanel) {
                       // A companion uses the same customer and variants as the main report and
                       // differs only in its source panel. The lambda may capture by reference
                       // because withCompanions calls it before returning and does not keep it.
                       return std::make_shared<CustomerLegacyReportSource>(
                           services.reportFiles, custID, sourcePanel, config.variants);
                     });
  if (config.hasSample) {
    // Samples are found by config.panel, not by sourcePanel, and take neither a customer id nor
    // variants. Companions get samples too, so a sample report is combined from the same parts as
    // a real one.
    options.sampleSource =
        withCompanions(std::make_shared<SampleLegacyReportSource>(
                           SampleLegacyReportSource::assetPathFor(config.panel), services.assets),
                       panel, [&assets = services.assets](const std::string& sourcePanel) {
                         return std::make_shared<SampleLegacyReportSource>(
                             SampleLegacyReportSource::assetPathFor(sourcePanel), assets);
                       });
  }
  const ReportPdfContext pdfContext = ReportPdfContext::of(services.pdfFonts, settings);
  // The list follows the member order of PanelInputs. The PDF context is made even for a panel
  // without a PDF, because the struct holds a reference to it.
  const PanelInputs inputs{
      config, custID, settings, services.launcher, actions, services.patterns, pdfContext};
  options.viewBuilder = panel.view(inputs);
  options.searchHint = config.searchHint;
  options.disclaimer = kReportDisclaimer;
  // The services' objects belong to the composition root, which outlives every screen. A panel
  // without a page of older reports (critical genetics v2) shows no card leading to one.
  if (actions.classicPage) {
    // The hub's own page takes precedence over the links page. The function is copied because
    // actions is only borrowed from the caller and may be the temporary default argument, gone by
    // the time the card is used.
    options.classicReportBuilder = [classic = actions.classicPage](Gtk::Widget&) {
      return classic();
    };
  } else if (legacyLinksPageOf(config.panel) != nullptr) {
    // Config and customer id are copied since the builder runs after this function has returned.
    // Copying services copies its references and pointer, not the objects behind them. The check
    // above used the same panel name, so makeLegacyLinksPage finds its page here.
    options.classicReportBuilder = [config, custID, services](Gtk::Widget&) {
      return makeLegacyLinksPage(config, custID, services);
    };
  }
  options.onRequestImputation = actions.onImpute;
  options.onAskAboutReport = actions.onAsk;
  // Without hasPdf both PDF options keep their defaults and the row's PDF function is not run. The
  // critical_basic_v2 row depends on this, as its function would return an empty builder.
  if (config.hasPdf) {
    options.pdfBuilder = panel.pdf(inputs);
    options.pdfFileName = panel.fileName;
  }
  return Gtk::manage(new LegacyReportScreen(std::move(options), services.launcher));
}

}  // namespace ov
