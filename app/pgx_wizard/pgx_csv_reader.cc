#include "app/pgx_wizard/pgx_csv_reader.h"

#include "app/pgx_wizard/pgx_text.h"

namespace ov::pgx {

namespace {

// Reads the rest of a field that holds a quote, from `i` (just after that quote) to the comma
// that ends it or the end of the line; returns the position of that comma or line.size().
std::size_t readQuotedRest(std::string_view line, std::size_t i, std::string& field) {
  bool inQuotes = true;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      if (inQuotes && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        i += 2;
        continue;
      }
      inQuotes = !inQuotes;
    } else if (c == ',' && !inQuotes) {
      return i;
    } else {
      field += c;
    }
    ++i;
  }
  return i;
}

// Splits lines into fields that are views of the line, or of its own copies of the fields that
// held quotes; its storage is reused from line to line.
class LineReader {
 public:
  // Valid until the next read.
  const std::vector<std::string_view>& read(std::string_view line) {
    fields_.clear();
    quotedAt_.clear();
    std::size_t i = 0;
    while (true) {
      std::size_t j = i;
      while (j < line.size() && line[j] != ',' && line[j] != '"')
        ++j;
      if (j < line.size() && line[j] == '"') {
        if (quotedAt_.size() == quoted_.size())
          quoted_.emplace_back();
        std::string& field = quoted_[quotedAt_.size()];
        field.assign(line.substr(i, j - i));
        j = readQuotedRest(line, j + 1, field);
        quotedAt_.push_back(fields_.size());
        fields_.emplace_back();
      } else {
        fields_.push_back(trimField(line.substr(i, j - i)));
      }
      if (j >= line.size())
        break;
      i = j + 1;
    }
    // Once every copy is made: quoted_ may have moved while the line was read.
    for (std::size_t k = 0; k < quotedAt_.size(); ++k)
      fields_[quotedAt_[k]] = trimField(quoted_[k]);
    return fields_;
  }

 private:
  std::vector<std::string_view> fields_;
  std::vector<std::string> quoted_;
  std::vector<std::size_t> quotedAt_;
};

}  // namespace

std::vector<std::string> parseCsvLine(std::string_view line) {
  LineReader reader;
  const std::vector<std::string_view>& fields = reader.read(line);
  return {fields.begin(), fields.end()};
}

void forEachCsvRow(std::string_view text,
                   const std::function<void(const std::vector<std::string>& header,
                                            const std::vector<std::string_view>& fields)>& row) {
  const std::size_t firstBreak = text.find('\n');
  if (firstBreak == std::string_view::npos)
    return;
  const std::vector<std::string> header = parseCsvLine(text.substr(0, firstBreak));
  LineReader reader;
  std::size_t start = firstBreak + 1;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view piece = trimField(text.substr(start, end - start));
    start = end + 1;
    if (piece.empty())
      continue;
    const std::vector<std::string_view>& fields = reader.read(piece);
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
