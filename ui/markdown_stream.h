#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ui/markdown_document.h"

namespace ov::ui {

// Markdown that grows at its end (a streamed answer), laid out block by block. Blocks that later
// text can no longer change are kept; each new text lays out again only the open end, so a long
// stream costs about its length once instead of once per piece. Joined, the blocks' layouts are
// always the layout of one parse of the whole text.
class MarkdownStream {
 public:
  struct Block {
    std::size_t begin = 0;  // bytes of the source
    std::size_t end = 0;
    // How far the source must stay as it is for the block to stay closed: the end of the line
    // that opens the next block.
    std::size_t settledBy = 0;
    MarkdownDocument document;
  };

  // Takes the whole text so far (usually the previous one with more at its end); answers the index
  // of the first block whose layout may have changed: the blocks before it are kept as they were.
  std::size_t set(std::string_view source);

  const std::string& source() const { return source_; }
  // Closed blocks first; the last one is open (empty source: no blocks).
  const std::vector<Block>& blocks() const { return blocks_; }
  // The blocks' layouts joined: the layout of the whole text.
  MarkdownDocument document() const;

 private:
  std::string source_;
  std::vector<Block> blocks_;
  // A link reference definition may be anywhere: then any text can change any block, and the
  // whole text is one block.
  bool mayDefineLinks_ = false;
};

}  // namespace ov::ui
