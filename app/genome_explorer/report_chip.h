#pragma once

#include <string>

#include "app/genome_explorer/explorer_sheet_context.h"

namespace Gtk {
class Widget;
}

namespace ov {

// A chip for one report source of a finding: "Open Nutrition report" when a screen can show that
// panel (it closes the sheet and opens the screen), else "Nutrition panel". A managed widget.
Gtk::Widget* makeReportChip(const ExplorerSheetContext& context, const std::string& sourceId);

}  // namespace ov
