#pragma once

#include <map>
#include <string>

#include "app/trait_reports/gene_table_logic.h"

namespace Gtk {
class Widget;
}

namespace ov {

// The details of one gene row in a dialog over the window: gene, full name, activity, the
// intervention texts, the explanation, a link to the genome explorer, and "Close".
void showGeneDetailsDialog(Gtk::Widget& anchor, const json::Json& row,
                           const ColumnDisplayNames& names,
                           const std::map<std::string, std::string>& explanations);

}  // namespace ov
