#include "platform/http/line_splitter.h"

namespace ov::http {

std::vector<std::string> LineSplitter::feed(std::string_view chunk) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  if (afterCr_ && !chunk.empty()) {
    if (chunk.front() == '\n')
      start = 1;  // the LF of a CRLF split across chunks
    afterCr_ = false;
  }
  for (std::size_t i = start; i < chunk.size(); ++i) {
    char c = chunk[i];
    if (c != '\n' && c != '\r')
      continue;
    partial_.append(chunk.substr(start, i - start));
    lines.push_back(std::move(partial_));
    partial_.clear();
    if (c == '\r') {
      if (i + 1 < chunk.size()) {
        if (chunk[i + 1] == '\n')
          ++i;
      } else {
        afterCr_ = true;
      }
    }
    start = i + 1;
  }
  partial_.append(chunk.substr(std::min(start, chunk.size())));
  return lines;
}

std::vector<std::string> LineSplitter::finish() {
  std::vector<std::string> lines;
  if (!partial_.empty())
    lines.push_back(std::move(partial_));
  partial_.clear();
  afterCr_ = false;
  return lines;
}

}  // namespace ov::http
