#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "app/trait_reports/gene_table_logic.h"
#include "platform/json/json.h"

namespace ov {

// One heatmap: genes down, interventions across, a cell's intensity the gene's distance from
// typical activity divided by its ranking. Cells are kept in a flat grid so a tap finds its value
// in constant time.
struct HeatmapData {
  std::vector<std::string> genes;          // sorted
  std::vector<std::string> interventions;  // sorted, each once
  std::vector<double> cells;               // genes.size() x interventions.size(), row-major
  double max = 0;

  bool empty() const { return genes.empty() || interventions.empty(); }
  double value(std::size_t gene, std::size_t intervention) const {
    return cells[gene * interventions.size() + intervention];
  }

  // The heatmap of the item column named by `shortName` ("Non-Pharma Items") in `names`.
  static HeatmapData prepare(const std::vector<json::Json>& rows, const ColumnDisplayNames& names,
                             const std::string& shortName);
};

// The item list of an item-column text: split at ";", "," and line feeds, trimmed, no empties.
std::vector<std::string> splitItems(const std::string& text);

}  // namespace ov
