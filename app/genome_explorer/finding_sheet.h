#pragma once

#include <vector>

#include "app/genome_explorer/explorer_sheet_context.h"
#include "app/genome_explorer/genome_finding.h"

namespace Gtk {
class Widget;
}

namespace ov {

// One report SNP explained: where it sits, the letters and how many are the variant, what each
// panel says, the glossary terms and the reports to open. A dialog on windows at least 700 wide,
// else a draggable bottom sheet (85 % of the window, 40 to 95 %). `allFindings` (may be empty)
// only decides the gene button.
void showFindingSheet(Gtk::Widget& anchor, const ExplorerSheetContext& context,
                      const GenomeFinding& finding, const std::vector<GenomeFinding>& allFindings);

}  // namespace ov
