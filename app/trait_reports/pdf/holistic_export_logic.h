#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace ov::holistic_export {

// Category name (trimmed, lower case) to its summary text, in the breakdown's order.
using Breakdown = std::vector<std::pair<std::string, std::string>>;
using DisplayCase = std::function<std::string(const std::string&)>;

// A row's activity: "Overall Gene Activity", else "Activity", without "%"; 1.0 when missing or
// not a number.
double activityOf(const json::Json& row);

// The gene rows by category, in the order names are first met: the gene's mapped categories,
// else the first non-blank category column, else "Uncategorised".
std::vector<std::pair<std::string, std::vector<json::Json>>> groupRows(
    const std::vector<json::Json>& rows,
    const std::map<std::string, std::vector<std::string>>& geneCategories);

// The category entries ({"name", "summary", "genes"}) of the holistic summary: one per breakdown
// entry and one per remaining group, genes by activity (highest first), sorted by lower-case name.
json::Json buildEntries(const std::vector<std::pair<std::string, std::vector<json::Json>>>& groups,
                        const Breakdown& breakdown, const DisplayCase& toDisplayCase);

// The overview sentence: the last breakdown summary named "overall", else a sentence naming the
// categories and the (at most) three entries most changed from typical activity.
std::string buildOverview(const json::Json& entries, const Breakdown& breakdown,
                          const DisplayCase& toDisplayCase);

}  // namespace ov::holistic_export
