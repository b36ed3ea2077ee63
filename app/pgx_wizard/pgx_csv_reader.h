#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::pgx {

// The comma-separated dialect of the genome's PGx tables: fields split at commas outside double
// quotes, a doubled quote inside quotes is one quote, every field trimmed; lines end at line
// feeds only (a carriage return is trimmed away), so no field spans lines.
std::vector<std::string> parseCsvLine(std::string_view line);

// Calls `row` for each non-empty line after the header with that line's fields, skipping rows
// with fewer fields than the header. A text with fewer than two lines has no rows. The fields
// are valid during the call only.
void forEachCsvRow(std::string_view text,
                   const std::function<void(const std::vector<std::string>& header,
                                            const std::vector<std::string_view>& fields)>& row);

// The position of the first header equal to `column` (exact, case-sensitive), or -1.
int columnIndex(const std::vector<std::string>& header, std::string_view column);

}  // namespace ov::pgx
