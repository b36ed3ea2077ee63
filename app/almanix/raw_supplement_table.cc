/*
 * Turns the text of a raw report into two counted columns. Parsing gives rows of fields,
 * countField() tallies the names in one field across the rows, and buildRawSupplementTable() lines
 * up the two tallies as columns of equal length. cellSupplementName() takes the count off a cell
 * again, so that its name can be found in the map from supplementNameKeys().
 */
#include "app/almanix/raw_supplement_table.h"

#include <algorithm>
#include <unordered_map>

#include "platform/json/json_getters.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Empty pieces are kept, so "a||b" gives three and an empty text gives one. Fields are found by
// position, which dropping empty pieces would shift.
std::vector<std::string> split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    pieces.emplace_back(
        text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos)
      return pieces;
    start = at + 1;
  }
}

bool inView(const RawSupplementRow& row, bool homozygousOnly) {
  if (!homozygousOnly)
    return true;
  // A row with fewer than seven fields has nothing to test and drops out of the homozygous view.
  return row.size() >= 7 &&
         (row[6].find("1/1") != std::string::npos || row[6].find("2/2") != std::string::npos);
}

SupplementCounts countField(const std::vector<RawSupplementRow>& rows, bool homozygousOnly,
                            std::size_t fromEnd) {
  SupplementCounts counts;
  std::unordered_map<std::string, std::size_t> at;
  for (const RawSupplementRow& row : rows) {
    // The size test also keeps the unsigned subtraction below from wrapping. With fromEnd 3, a row
    // of ten fields is read at index 7.
    if (row.size() < fromEnd || !inView(row, homozygousOnly))
      continue;
    const std::string& field = row[row.size() - fromEnd];
    if (field.empty())
      continue;
    for (const std::string& piece : split(field, ',')) {
      std::string name(text::trim(piece));
      if (name.empty())
        continue;
      // The map holds each name's index in counts, which stays valid while the vector grows.
      if (const auto it = at.find(name); it != at.end()) {
        ++counts[it->second].second;
      } else {
        // The index is recorded first, because the next line moves the name away.
        at.emplace(name, counts.size());
        counts.emplace_back(std::move(name), 1);
      }
    }
  }
  // Sorting makes the recorded indices stale, so it waits until the rows are all counted.
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return counts;
}

}  // namespace

std::vector<RawSupplementRow> parseRawSupplementReport(std::string_view body) {
  std::vector<RawSupplementRow> rows;
  for (std::string line : split(body, '\n')) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (text::trim(line).empty())
      continue;
    RawSupplementRow row;
    // A closing "|" adds an empty last field, which counts when fields are taken from the end: in
    // "a|b|c|" the third from the end is "b".
    for (const std::string& field : split(line, '|'))
      row.push_back(std::string(text::trim(field)));
    if (row.size() >= 3)
      rows.push_back(std::move(row));
  }
  return rows;
}

SupplementCounts computeCountsEncourage(const std::vector<RawSupplementRow>& rows,
                                        bool homozygousOnly) {
  return countField(rows, homozygousOnly, 3);
}

SupplementCounts computeCountsAvoid(const std::vector<RawSupplementRow>& rows,
                                    bool homozygousOnly) {
  return countField(rows, homozygousOnly, 2);
}

RawSupplementTable buildRawSupplementTable(const std::vector<RawSupplementRow>& rows,
                                           bool homozygousOnly) {
  const SupplementCounts encourage = computeCountsEncourage(rows, homozygousOnly);
  const SupplementCounts avoid = computeCountsAvoid(rows, homozygousOnly);
  const std::size_t count = std::max(encourage.size(), avoid.size());
  RawSupplementTable table;
  // With three names to encourage and one to avoid, the table has three rows and the last two
  // avoid cells are "".
  auto cell = [](const SupplementCounts& column, std::size_t i) {
    return i < column.size() ? column[i].first + " (" + std::to_string(column[i].second) + ")"
                             : std::string();
  };
  for (std::size_t i = 0; i < count; ++i) {
    table.encourage.push_back(cell(encourage, i));
    table.avoid.push_back(cell(avoid, i));
  }
  return table;
}

// "Vitamin D (2)" gives "Vitamin D"; a cell without "(" is taken whole.
std::string cellSupplementName(std::string_view cell) {
  return std::string(text::trim(cell.substr(0, cell.find('('))));
}

std::map<std::string, std::string> supplementNameKeys(const nlohmann::ordered_json& json) {
  const nlohmann::ordered_json* object = nullptr;
  if (json.is_object())
    object = &json;
  else if (json.is_array() && !json.empty() && json.front().is_object())
    object = &json.front();
  std::map<std::string, std::string> keys;
  if (!object)
    return keys;
  for (const auto& [name, key] : object->items())
    keys[name] = json::asString(key, "supplement key");
  return keys;
}

}  // namespace ov
