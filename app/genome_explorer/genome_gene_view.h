#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/genome_explorer/explorer_sheet_context.h"
#include "app/genome_explorer/genome_finding.h"

namespace Gtk {
class Widget;
}

namespace ov {

// Every report SNP of one gene: what the gene is, where, which panels read it and one card per
// SNP. With `onShowOnMap` each card offers "Show on the chromosome".
void showGeneView(Gtk::Widget& anchor, const ExplorerSheetContext& context,
                  const std::vector<GenomeFinding>& findings, const std::string& gene,
                  std::function<void(const GenomeFinding&)> onShowOnMap = {});

}  // namespace ov
