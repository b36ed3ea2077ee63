#pragma once

#include <optional>
#include <string>

#include "app/genome_explorer/genome_explorer_screen.h"
#include "app/genome_explorer/genome_links.h"
#include "app/hormone/hormone_report_screen.h"
#include "app/trait_reports/trait_report_screen.h"

namespace ov {

struct AppServices;

// What the trait and Pinnacor screens are made with: the cloud, the report jobs, the PDF kit and
// where their PDFs go.
TraitReportContext traitReportContext(AppServices& services);

// What the hormone report screen is made with.
HormoneReportContext hormoneReportContext(AppServices& services);
// A histamine or skincare report screen of a genome, on the application's services.
Gtk::Widget* makeTraitReportScreen(TraitKind kind, const std::string& custID,
                                   const std::string& accountType, AppServices& services);

// The explorer of a genome link's target, focused as the link asks.
Gtk::Widget* makeGenomeExplorer(AppServices& services, const GenomeLinkTarget& target,
                                const GenomeLinkFocus& focus = {});

}  // namespace ov
