#pragma once

#include <functional>
#include <map>
#include <string>

#include "app/trait_reports/gene_table_logic.h"

namespace Gtk {
class Widget;
}

namespace ov {

// The details of one gene row in a dialog over the window: gene, full name, activity, the
// intervention texts, the explanation, a link to the genome explorer, and "Close".
// What a panel adds to the dialog.
struct GeneDetailsExtras {
  // The pathway, position and category box and the "Things to Avoid" box.
  bool placeAndAvoid = false;
  // A managed widget after the explanation (none: nothing).
  std::function<Gtk::Widget*()> footer;
};

void showGeneDetailsDialog(Gtk::Widget& anchor, const json::Json& row,
                           const ColumnDisplayNames& names,
                           const std::map<std::string, std::string>& explanations,
                           const GeneDetailsExtras& extras = {});

}  // namespace ov
