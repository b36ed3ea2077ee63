/*
 * Reads a text list of widths into numbers and appends a screen's own to the walk's, a repeated
 * width keeping its first place.
 */
#include "tests/e2e/gallery/widths.h"

#include <algorithm>
#include <charconv>

namespace ov::gallery {

std::optional<std::vector<int>> parseWidths(std::string_view text) {
  constexpr int kNarrowest = 200;
  constexpr int kWidest = 4000;
  std::vector<int> widths;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == ',') {
      ++at;
      continue;
    }
    const std::size_t end = text.find_first_of(" ,", at);
    const std::string_view word = text.substr(at, end == std::string_view::npos ? end : end - at);
    int width = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), width);
    // Parsing stops at the first character that is no digit, so "700px" reads as 700 and only the
    // check on stop refuses it; a number too big for int comes back as an error.
    if (error != std::errc() || stop != word.data() + word.size() || width < kNarrowest ||
        width > kWidest)
      return std::nullopt;
    if (std::find(widths.begin(), widths.end(), width) == widths.end())
      widths.push_back(width);
    at += word.size();
  }
  // Empty text, or separators alone, gets here without a width.
  if (widths.empty())
    return std::nullopt;
  return widths;
}

std::vector<int> widthsFor(const std::vector<int>& walk, const std::vector<int>& alsoAt) {
  std::vector<int> widths = walk;
  for (const int width : alsoAt) {
    if (std::find(widths.begin(), widths.end(), width) == widths.end())
      widths.push_back(width);
  }
  return widths;
}

}  // namespace ov::gallery
