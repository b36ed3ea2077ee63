#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/genome_explorer/explorer_links.h"
#include "app/genome_explorer/genome_findings_result.h"
#include "app/genome_explorer/genome_tour.h"

namespace Gtk {
class Widget;
}

namespace ov {

// The guided tour in a dialog, one stop at a time. "Show me" closes the tour and calls `onShow`
// with the chromosome and the finding (or none); "Show coverage" closes it and calls
// `onCoverage`. `result` holds the findings the stops point to.
void showGenomeTour(
    Gtk::Widget& anchor, std::vector<TourStop> stops,
    std::shared_ptr<const GenomeFindingsResult> result, std::shared_ptr<const ExplorerLinks> links,
    std::function<void(const std::string& chrom, const GenomeFinding* finding)> onShow,
    std::function<void()> onCoverage);

}  // namespace ov
