#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov {

// An answer's citation markers ("[[cite:id]]", with the white space before them) replaced by
// numbered Markdown links " [n](cite:id)"; n is the id's place among the distinct ids, in order
// of first appearance.
struct CitationMarkup {
  std::string markdown;
  std::vector<std::string> ids;

  static CitationMarkup from(std::string_view text);
};

// The citation id of a link target "cite:id"; empty for any other target.
std::string citationIdOfLink(std::string_view target);

}  // namespace ov
