#pragma once

#include <cstddef>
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

// The citation markup of a text that grows at its end (a streamed answer), brought up to date with
// each longer text by rewriting only what came since the last one. Always equal to
// CitationMarkup::from of the whole text; a text that does not continue the last one starts over.
class CitationMarkupStream {
 public:
  const CitationMarkup& update(std::string_view text);
  const CitationMarkup& markup() const { return markup_; }

 private:
  std::string text_;
  // text_ before this is rewritten into settled_; no marker can span it, whatever follows.
  std::size_t settledAt_ = 0;
  std::string settled_;
  CitationMarkup markup_;
};

// The citation id of a link target "cite:id"; empty for any other target.
std::string citationIdOfLink(std::string_view target);

}  // namespace ov
