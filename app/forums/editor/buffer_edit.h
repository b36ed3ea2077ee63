#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ov {

// The one replacement that turns a text into another, in characters (code points) as a
// GtkTextBuffer counts them: the characters from `start` to `end` of the old text give way to
// `insert`. Applying only the changed part keeps the view's scroll position and tells screen
// readers what changed.
struct BufferEdit {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string insert;

  bool operator==(const BufferEdit&) const = default;
};

BufferEdit bufferEditBetween(std::string_view oldText, std::string_view newText);

}  // namespace ov
