/*
 * Decodes account_data text into genome rows and reads their fields as text.
 */
#include "app/home/home_genome_rows.h"

namespace ov {

std::string rowText(const GenomeRow& row, const char* key) {
  // The tests run in this order so that only an existing key of an object is indexed; a null value
  // reads like a missing one.
  if (!row.is_object() || !row.contains(key) || row[key].is_null())
    return {};
  return json::textOf(row[key]);
}

std::vector<GenomeRow> genomeRowsFromAccountData(const std::optional<std::string>& accountData) {
  std::vector<GenomeRow> rows;
  if (!accountData || accountData->empty())
    return rows;
  json::Json decoded = json::Json::parse(*accountData);
  if (!decoded.is_array())
    return rows;
  for (const json::Json& element : decoded) {
    if (element.is_object() && !rowText(element, "custID").empty())
      rows.push_back(element);
  }
  return rows;
}

std::vector<std::string> custIdsOf(const std::vector<GenomeRow>& rows) {
  std::vector<std::string> ids;
  // Order and duplicates are kept; currentCustIds removes the duplicates.
  for (const GenomeRow& row : rows)
    ids.push_back(rowText(row, "custID"));
  return ids;
}

}  // namespace ov
