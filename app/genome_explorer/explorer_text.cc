/*
 * Cuts text into views of the caller's own characters, so the string passed in must outlive the
 * pieces.
 */
#include "app/genome_explorer/explorer_text.h"

namespace ov::explorer_text {

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // Runs one step past the last character to push the final piece: "a,,b" gives "a", "" and "b",
  // and empty text gives one empty piece.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace ov::explorer_text
