#include "app/pgx_wizard/pgx_csv_reader.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {

std::vector<std::string> parseCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::string buffer;
  bool inQuotes = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
        buffer += '"';
        ++i;
      } else {
        inQuotes = !inQuotes;
      }
    } else if (c == ',' && !inQuotes) {
      fields.emplace_back(trimField(buffer));
      buffer.clear();
    } else {
      buffer += c;
    }
  }
  fields.emplace_back(trimField(buffer));
  return fields;
}

void forEachCsvRow(std::string_view text,
                   const std::function<void(const std::vector<std::string>& header,
                                            const std::vector<std::string>& fields)>& row) {
  const std::size_t firstBreak = text.find('\n');
  if (firstBreak == std::string_view::npos)
    return;
  const std::vector<std::string> header = parseCsvLine(text.substr(0, firstBreak));
  std::size_t start = firstBreak + 1;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view piece = trimField(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty())
      continue;
    const std::vector<std::string> fields = parseCsvLine(piece);
    if (fields.size() < header.size())
      continue;
    row(header, fields);
  }
}

int columnIndex(const std::vector<std::string>& header, std::string_view column) {
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == column)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ov::pgx
