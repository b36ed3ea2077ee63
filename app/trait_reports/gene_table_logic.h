#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// Source column name to the short name the gene table, accordion and heatmaps show.
using ColumnDisplayNames = std::vector<std::pair<std::string, std::string>>;

// The seven pairs of the trait reports, in their order.
extern const ColumnDisplayNames kColumnDisplayNames;
inline constexpr const char* kNonPharmaItemsLabel = "Non-Pharma Items";
inline constexpr const char* kPharmaItemsLabel = "Pharma Items";
inline constexpr const char* kNonPharmaItemsColumn =
    "List of item names only for non-pharma items recommended";
inline constexpr const char* kPharmaItemsColumn =
    "List of item names only for pharma items recommended";

// The cell text of a gene-row value under its source column (nullptr: absent): activities as
// whole percentages, "None specified." dropped before a list of interventions, else the value's
// text form ("null" when absent). Shared by every report table that shows gene rows.
std::string formatValue(const std::string& sourceColumn, const json::Json* value);

// The source column of a table title: the column whose short name it is, else the title.
std::string sourceColumnFor(const std::string& title, const ColumnDisplayNames& names);
// The row's value under a member name; nullptr when missing or null.
const json::Json* memberValue(const json::Json& row, const std::string& name);
// The value a table column shows ("Full Gene Name" falls back to a column that names one).
const json::Json* cellValue(const json::Json& row, const std::string& title,
                            const ColumnDisplayNames& names);
std::string cellText(const json::Json& row, const std::string& title,
                     const ColumnDisplayNames& names);

// Sorts by a table column: absent values last when ascending, first when descending;
// "Activity" numerically; texts by code units, numbers numerically, numbers before texts.
// The positions of the rows in ascending order of that column.
std::vector<std::size_t> ascendingOrder(const std::vector<json::Json>& rows,
                                        const std::string& title, const ColumnDisplayNames& names);
void sortGeneRows(std::vector<json::Json>& rows, const std::string& title,
                  const ColumnDisplayNames& names, bool ascending);

// What the gene details dialog shows of a row.
struct GeneDetails {
  std::string gene;      // "Unknown" when absent
  std::string fullName;  // empty when none
  std::string activity;
  std::string nonPharma;
  std::string pharma;
  std::string explanation;
  std::optional<std::string> rsid;
  // The row's place and what to avoid (the hormone dialog shows them).
  std::string pathway;
  std::string position;
  std::string category;
  std::string avoid;
};
GeneDetails geneDetailsOf(const json::Json& row, const ColumnDisplayNames& names,
                          const std::map<std::string, std::string>& explanations);

// The accordion entry of a row: its title and its lines (member name, formatted value).
std::string accordionTitle(const json::Json& row);
std::vector<std::pair<std::string, std::string>> accordionLines(const json::Json& row,
                                                                const ColumnDisplayNames& names);

}  // namespace ov
