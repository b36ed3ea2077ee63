#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ov {

using RawSupplementRow = std::vector<std::string>;

// The findings of a raw nutrition report: one row of trimmed "|"-separated fields per line with
// at least 3 fields; blank lines and shorter ones are dropped. CRLF and LF line ends alike.
std::vector<RawSupplementRow> parseRawSupplementReport(std::string_view body);

// A name with the number of findings that name it, highest count first (first seen first among
// equal counts).
using SupplementCounts = std::vector<std::pair<std::string, int>>;

// Counts of the encourage field (third from the end) or the avoid field (second from the end),
// over all rows or over the homozygous ones (seventh field holding "1/1" or "2/2").
SupplementCounts computeCountsEncourage(const std::vector<RawSupplementRow>& rows,
                                        bool homozygousOnly);
SupplementCounts computeCountsAvoid(const std::vector<RawSupplementRow>& rows, bool homozygousOnly);

// The two columns as the table shows them: "Name (count)", the shorter column padded with "".
struct RawSupplementTable {
  std::vector<std::string> encourage;
  std::vector<std::string> avoid;
  std::size_t rowCount() const { return encourage.size(); }
};
RawSupplementTable buildRawSupplementTable(const std::vector<RawSupplementRow>& rows,
                                           bool homozygousOnly);

// The supplement name of a cell: its text before the first "(", trimmed.
std::string cellSupplementName(std::string_view cell);

// The name-to-key file: an object, or a list whose first element is one; anything else is
// empty. A value that is not a text throws json::TypeError.
std::map<std::string, std::string> supplementNameKeys(const nlohmann::ordered_json& json);

}  // namespace ov
