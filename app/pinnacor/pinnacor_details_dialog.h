#pragma once

#include <gtkmm/widget.h>

#include <string_view>

#include "platform/json/json.h"

namespace ov {

// The SNP details of one Pinnacor row over the window of `anchor`: the gene, its function and
// consequence, the genome's result (genotype, zygosity, phenotype chip), the explanation texts
// the row has, the genome link and the collapsed technical details. Returns at once.
void showPinnacorDetailsDialog(Gtk::Widget& anchor, const json::Json& row,
                               std::string_view accountType);

}  // namespace ov
