/*
 * Builds the genome explorer and the report screens it can open, giving each one the parts of
 * AppServices it works with. makeGenomeExplorer takes the explorer's backend, adds a factory that
 * turns a report id into a screen, and moves both into the explorer's context. The contexts are
 * assembled anew for each screen, but the launcher and the services are captured by reference, so
 * the AppServices object must outlive the widgets made here.
 */
#include "app/hub/genome_explorer_route.h"

#include "app/genome_explorer/file_save_chooser.h"
#include "app/genome_explorer/genome_explorer_services.h"
#include "app/hub/account_details_open_url.h"
#include "app/legacy_reports/pdf/deliver_report_pdf.h"
#include "app/legacy_reports/pdf/report_pdf_context.h"
#include "app/pinnacor/pinnacor_report_screen.h"
#include "app/services/app_services.h"
#include "app/trait_reports/pdf/trait_pdf_kit.h"
#include "app/widgets/not_available_page.h"

namespace ov {

// The link opener binds to the launcher itself and not to the services parameter, so it can still
// be called after this function has returned, for as long as the launcher exists.
TraitReportContext traitReportContext(AppServices& services) {
  return TraitReportContext{
      services.traitReports, services.activeReports,
      [&launcher = services.launcher](Gtk::Widget& context, std::string url) {
        return openUrl(launcher, context, std::move(url));
      },
      TraitPdfKit::of(services.pdfFonts, services.assets, services.settings),
      PdfDelivery{desktop::UserFolders::ofUser(),
                  [](std::filesystem::path file) { return openInDefaultApp(file); }}};
}

HormoneReportContext hormoneReportContext(AppServices& services) {
  return HormoneReportContext{
      services.traitReports,
      services.activeReports,
      services.settings,
      services.clock,
      [&launcher = services.launcher](Gtk::Widget& context, std::string url) {
        return openUrl(launcher, context, std::move(url));
      },
      PdfDelivery{desktop::UserFolders::ofUser(),
                  [](std::filesystem::path file) { return openInDefaultApp(file); }},
      ReportPdfContext::of(services.pdfFonts, services.settings)};
}

Gtk::Widget* makeTraitReportScreen(TraitKind kind, const std::string& custID,
                                   const std::string& accountType, AppServices& services) {
  return Gtk::make_managed<TraitReportScreen>(kind, custID, accountType,
                                              traitReportContext(services));
}

Gtk::Widget* makeGenomeExplorer(AppServices& services, const GenomeLinkTarget& target,
                                const GenomeLinkFocus& focus) {
  GenomeExplorerBackend backend = services.genomeExplorer.backend();
  // The factory is set on this local backend before the move into the context below. It runs
  // later, when a report is opened, which is why it holds the services by reference and builds the
  // report's context only then.
  backend.newReportScreen = [&services](std::string_view id, const std::string& custID,
                                        const std::string& accountType) -> Gtk::Widget* {
    // Ids are matched exactly, version suffix included: "histamineV2" opens the histamine screen,
    // while a plain "histamine" matches no branch and ends at the NotAvailablePage, so the factory
    // returns a widget for unknown ids too.
    if (id == "histamineV2")
      return makeTraitReportScreen(TraitKind::histamine, custID, accountType, services);
    if (id == "skincareV2")
      return makeTraitReportScreen(TraitKind::skincare, custID, accountType, services);
    if (id == "pinnacor")
      return Gtk::make_managed<PinnacorReportScreen>(custID, accountType,
                                                     traitReportContext(services));
    if (id == "hormone")
      return Gtk::make_managed<HormoneReportScreen>(custID, accountType, std::nullopt,
                                                    hormoneReportContext(services));
    return Gtk::make_managed<NotAvailablePage>(std::string(id));
  };
  // The values are filled in by position: the link's rsid and gene sit between the target's report
  // screens and its sex.
  GenomeExplorerArguments arguments{
      target.custID, target.accountType, target.details, target.reportScreens,
      focus.rsid,    focus.gene,         target.sex};
  return Gtk::make_managed<GenomeExplorerScreen>(
      std::move(arguments),
      GenomeExplorerContext{std::move(backend), services.settings, services.almanix,
                            [&launcher = services.launcher](Gtk::Widget& context, std::string url) {
                              return openUrl(launcher, context, std::move(url));
                            },
                            fileChooserSavePath("Save image")});
}

}  // namespace ov
