/*
 * Narrows the difference of two UTF-8 texts to one replacement by skipping their common start and
 * end, then turns byte positions into character counts. Both cuts must fall between characters,
 * since the results are character offsets.
 */
#include "app/forums/editor/buffer_edit.h"

#include <algorithm>

namespace ov {

namespace {

bool continuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

}  // namespace

BufferEdit bufferEditBetween(std::string_view oldText, std::string_view newText) {
  const std::size_t shorter = std::min(oldText.size(), newText.size());
  std::size_t prefix = 0;
  while (prefix < shorter && oldText[prefix] == newText[prefix])
    ++prefix;
  // Never split a character: back off to its first byte.
  while (prefix > 0 && prefix < oldText.size() && continuationByte(oldText[prefix]))
    --prefix;
  std::size_t suffix = 0;
  // The bound keeps the suffix off the prefix: from aa to aaa the prefix takes 2, no suffix is
  // left, and a is inserted at 2.
  while (suffix < shorter - prefix &&
         oldText[oldText.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
    ++suffix;
  // The suffix may begin inside a character whose last bytes agree; those bytes go back to the
  // changed part.
  while (suffix > 0 && continuationByte(oldText[oldText.size() - suffix]))
    --suffix;
  BufferEdit edit;
  edit.start = characters(oldText.substr(0, prefix));
  edit.end = edit.start + characters(oldText.substr(prefix, oldText.size() - suffix - prefix));
  edit.insert = std::string(newText.substr(prefix, newText.size() - suffix - prefix));
  return edit;
}

}  // namespace ov
