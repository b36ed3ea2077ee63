#include "app/pgx_wizard/pgx_csv_reader.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {

std::vector<std::string> parseCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  std::string buffer;
  bool inQuotes = false;
  std::size_t i = 0;
  while (i < line.size()) {
    // The run up to the next quote (or, outside quotes, comma) is copied as it is.
    const std::size_t next = inQuotes ? line.find('"', i) : line.find_first_of(",\"", i);
    buffer.append(line.substr(i, next == std::string_view::npos ? line.npos : next - i));
    if (next == std::string_view::npos)
      break;
    i = next + 1;
    if (line[next] == ',') {
      fields.emplace_back(trimField(buffer));
      buffer.clear();
    } else if (inQuotes && i < line.size() && line[i] == '"') {
      buffer += '"';
      ++i;
    } else {
      inQuotes = !inQuotes;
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
