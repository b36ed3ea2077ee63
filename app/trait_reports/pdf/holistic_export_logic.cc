/*
 * Groups gene rows into categories and combines them with summary texts for the holistic export.
 * groupRows() makes the groups, buildEntries() joins them with the breakdown by normalised name,
 * and buildOverview() reads the finished entries to rank the categories. activityOf() serves both
 * the order of genes within an entry and the ranking of entries. The functions keep no state
 * between calls, and all sorts are stable, so ties stay in their incoming order.
 */
#include "app/trait_reports/pdf/holistic_export_logic.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "app/trait_reports/trait_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::holistic_export {

using trait_text::fieldText;

namespace {

// Reduces a name to its ASCII letters and digits, so spellings that differ in case, spaces or
// punctuation match: "Skin & Hair" and "skin-hair" both become "skinhair".
std::string normalisedName(const std::string& name) {
  std::string out;
  for (char c : text::toLowerCase(text::trim(name)))
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += c;
  return out;
}

std::string lowerOf(const std::string& name) {
  return text::toLowerCase(name);
}

// Takes the rows by value, so they can be sorted and moved out without touching the caller's
// groups.
json::Json byActivity(std::vector<json::Json> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const json::Json& a, const json::Json& b) {
    return activityOf(a) > activityOf(b);
  });
  json::Json list = json::Json::array();
  for (auto& row : rows)
    list.push_back(std::move(row));
  return list;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) {
    if (!text.empty())
      text += ", ";
    text += name;
  }
  return text;
}

}  // namespace

// "Activity" is tried only when the first field is blank; a first field with text that is not a
// number gives 1.0 straight away.
double activityOf(const json::Json& row) {
  std::string value = fieldText(row, "Overall Gene Activity");
  if (trait_text::isBlank(value))
    value = fieldText(row, "Activity");
  std::string digits{text::trim(value)};
  std::erase(digits, '%');
  return trait_text::parseNumber(digits).value_or(1.0);
}

std::vector<std::pair<std::string, std::vector<json::Json>>> groupRows(
    const std::vector<json::Json>& rows,
    const std::map<std::string, std::vector<std::string>>& geneCategories) {
  std::vector<std::pair<std::string, std::vector<json::Json>>> groups;
  // Groups are searched in a vector rather than kept in a map, so that they stay in the order of
  // first use. Inserting may move the vector's storage, so the iterator returned by insert is
  // used.
  auto add = [&](const std::string& name, const json::Json& row) {
    auto slot = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& group) { return group.first == name; });
    if (slot == groups.end())
      slot = groups.insert(groups.end(), {name, {}});
    slot->second.push_back(row);
  };
  for (const auto& row : rows) {
    const auto gene = trait_text::optFieldText(row, "Gene");
    if (gene && !geneCategories.empty()) {
      // The keys of geneCategories must be trimmed and in ASCII upper case to be found here.
      const auto found = geneCategories.find(text::asciiUpperCase(std::string(text::trim(*gene))));
      if (found != geneCategories.end() && !found->second.empty()) {
        // A row is copied into each category of its gene, so one gene can appear in several
        // groups. The category columns are then not read.
        for (const auto& name : found->second)
          add(name, row);
        continue;
      }
    }
    std::string category;
    for (const char* column : {"Category", "category", "Gene Category", "Functional Category"}) {
      const auto value = trait_text::optFieldText(row, column);
      if (value && !trait_text::isBlank(*value)) {
        category = std::string(text::trim(*value));
        break;
      }
    }
    // Reached when the gene has no mapped category; category is still empty if all four columns
    // are blank or absent.
    add(category.empty() ? "Uncategorised" : category, row);
  }
  return groups;
}

json::Json buildEntries(const std::vector<std::pair<std::string, std::vector<json::Json>>>& groups,
                        const Breakdown& breakdown, const DisplayCase& toDisplayCase) {
  // Maps a normalised name back to the group's own spelling, which is then used for display and to
  // look up the rows.
  std::map<std::string, std::string> nameIndex;
  for (const auto& [name, rows] : groups)
    nameIndex[normalisedName(name)] = name;
  std::set<std::string> seen;
  std::vector<json::Json> entries;
  auto rowsOf = [&](const std::string& name) {
    for (const auto& [group, rows] : groups)
      if (group == name)
        return rows;
    return std::vector<json::Json>{};
  };
  for (const auto& [name, summary] : breakdown) {
    const std::string key = normalisedName(name);
    const auto found = nameIndex.find(key);
    // A breakdown name without a group is shown through toDisplayCase; rowsOf() returns an empty
    // list when no group has that exact name.
    const std::string display = found != nameIndex.end() ? found->second : toDisplayCase(name);
    seen.insert(key);
    entries.push_back(
        {{"name", display}, {"summary", summary}, {"genes", byActivity(rowsOf(display))}});
  }
  // Groups that the breakdown did not mention follow with an empty summary, so their genes still
  // reach the export.
  for (const auto& [name, rows] : groups) {
    if (seen.contains(normalisedName(name)))
      continue;
    entries.push_back({{"name", name}, {"summary", ""}, {"genes", byActivity(rows)}});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const json::Json& a, const json::Json& b) {
    return lowerOf(a["name"].get<std::string>()) < lowerOf(b["name"].get<std::string>());
  });
  json::Json list = json::Json::array();
  for (auto& entry : entries)
    list.push_back(std::move(entry));
  return list;
}

// The entries should come from buildEntries(), as the ranking reads their "name" and "genes".
std::string buildOverview(const json::Json& entries, const Breakdown& breakdown,
                          const DisplayCase& toDisplayCase) {
  const std::string* overall = nullptr;
  // The loop does not stop at the first match, so a later "overall" entry replaces an earlier one.
  // An empty summary still counts as found and is returned as it is.
  for (const auto& [name, summary] : breakdown)
    if (lowerOf(std::string(text::trim(name))).find("overall") != std::string::npos)
      overall = &summary;
  if (overall != nullptr)
    return *overall;

  std::vector<std::string> names;
  for (const auto& [name, summary] : breakdown)
    names.push_back(toDisplayCase(name));
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lowerOf(a) < lowerOf(b);
  });

  std::vector<std::pair<std::string, double>> impacts;
  for (const auto& entry : entries) {
    double impact = 0;
    const auto genes = entry.find("genes");
    if (genes != entry.end() && genes->is_array())
      for (const auto& row : *genes)
        if (row.is_object())
          impact += std::fabs(activityOf(row) - 1.0);
    impacts.emplace_back(fieldText(entry, "name"), impact);
  }
  std::stable_sort(impacts.begin(), impacts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> top;
  for (std::size_t i = 0; i < impacts.size() && i < 3; ++i)
    top.push_back(impacts[i].first);

  std::string text = "This holistic summary covers " + std::to_string(breakdown.size()) +
                     " categories: " + joined(names) + ". ";
  if (!top.empty())
    text += "Your most impacted categories are " + joined(top) + ".";
  text += " Each section provides an overview and gene level recommendations for that category.";
  return text;
}

}  // namespace ov::holistic_export
