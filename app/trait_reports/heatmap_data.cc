/*
 * Turns report rows into the grid that the heatmap draws. HeatmapData::prepare() gathers genes,
 * items and intensities by name first, since the sorted positions are known only after the last
 * row, and then writes them into the flat cell array. The helpers above it read one row's values
 * and fall back to neutral numbers when a value is missing or unreadable.
 */
#include "app/trait_reports/heatmap_data.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/trait_reports/trait_text.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

// Looks a display name up backwards to find the row key it stands for; a name without an entry is
// returned as its own key.
std::string columnOf(const ColumnDisplayNames& names, const std::string& shortName) {
  for (const auto& [source, name] : names) {
    if (name == shortName)
      return source;
  }
  return shortName;
}

// The distance from 1 in either direction: 0.5 and 1.5 both give 0.5. A missing, null or
// unreadable activity gives 0, the same as no deviation.
double deviationOf(const json::Json* activity) {
  if (activity == nullptr || activity->is_null())
    return 0;
  if (activity->is_number())
    return std::abs(activity->get<double>() - 1);
  if (activity->is_string()) {
    if (auto value = trait_text::parseNumber(activity->get<std::string>()))
      return std::abs(*value - 1);
  }
  return 0;
}

// The first spelling present decides, even if its text is not a number. The result is above 0 in
// each case, so prepare() can divide by it.
double rankingOf(const json::Json& row) {
  const json::Json* ranking = nullptr;
  for (const char* key : {"Gene Ranking", "Gene ranking", "gene ranking"}) {
    ranking = memberValue(row, key);
    if (ranking != nullptr)
      break;
  }
  if (ranking == nullptr)
    return 1;
  const auto value = trait_text::parseNumber(json::textOf(*ranking));
  return value && *value > 0 ? *value : 1;
}

}  // namespace

// "Zinc; Vitamin C,\nIron" gives Zinc, Vitamin C and Iron: the empty piece between the comma and
// the line feed is dropped.
std::vector<std::string> splitItems(const std::string& text) {
  std::vector<std::string> items;
  std::string piece;
  const auto flush = [&] {
    std::string item = std::string(text::trim(piece));
    if (!item.empty())
      items.push_back(std::move(item));
    piece.clear();
  };
  for (char c : text) {
    if (c == ';' || c == ',' || c == '\n')
      flush();
    else
      piece += c;
  }
  flush();
  return items;
}

HeatmapData HeatmapData::prepare(const std::vector<json::Json>& rows,
                                 const ColumnDisplayNames& names, const std::string& shortName) {
  // columnOf() gives back "Activity" when no other key is mapped to it, and then "Overall Gene
  // Activity" is read.
  const std::string activityKey = columnOf(names, "Activity") == "Activity"
                                      ? std::string("Overall Gene Activity")
                                      : columnOf(names, "Activity");
  const std::string itemKey = columnOf(names, shortName);
  std::vector<std::string> genes;
  std::vector<std::string> items;
  std::map<std::string, std::map<std::string, double>> values;
  double max = 0;
  for (const json::Json& row : rows) {
    const json::Json* geneValue = memberValue(row, "Gene");
    const std::string gene = geneValue != nullptr ? json::textOf(*geneValue) : "Unknown";
    // The gene is listed before its items are checked, so a gene without items still gets a row of
    // zeros.
    if (std::find(genes.begin(), genes.end(), gene) == genes.end())
      genes.push_back(gene);
    const json::Json* itemValue = memberValue(row, itemKey);
    if (itemValue == nullptr || !itemValue->is_string())
      continue;
    const std::vector<std::string> rowItems = splitItems(itemValue->get<std::string>());
    // Activity 1.5 with ranking 2 gives 0.5 / 2 = 0.25, shared by all items of the row.
    const double intensity = deviationOf(memberValue(row, activityKey)) / rankingOf(row);
    for (const std::string& item : rowItems) {
      if (std::find(items.begin(), items.end(), item) == items.end())
        items.push_back(item);
      // When a gene and item come up again, the later row's intensity replaces the earlier one.
      values[gene][item] = intensity;
      max = std::max(max, intensity);
    }
  }
  std::sort(genes.begin(), genes.end());
  std::sort(items.begin(), items.end());
  HeatmapData data;
  data.max = max;
  data.cells.assign(genes.size() * items.size(), 0.0);
  std::unordered_map<std::string, std::size_t> column;
  for (std::size_t i = 0; i < items.size(); ++i)
    column[items[i]] = i;
  for (std::size_t g = 0; g < genes.size(); ++g) {
    const auto found = values.find(genes[g]);
    if (found == values.end())
      continue;
    // at() finds each item, because every item stored in values was also added to items. With 3
    // items, gene 1 and column 2 land in cell 1 * 3 + 2 = 5.
    for (const auto& [item, intensity] : found->second)
      data.cells[g * items.size() + column.at(item)] = intensity;
  }
  data.genes = std::move(genes);
  data.interventions = std::move(items);
  return data;
}

}  // namespace ov
