/*
 * Converts between character and UTF-16 positions by walking the UTF-8 text from its start, so the
 * cost grows with the offset.
 */
#include "app/forums/editor/utf16_char_offsets.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace ov {

namespace {

// Walks the characters until `stop(chars, units)` holds; answers the counts reached.
template <class Stop>
std::pair<std::size_t, std::size_t> walk(std::string_view utf8, Stop stop) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  std::size_t chars = 0;
  std::size_t units = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for malformed bytes; these count as one character of one
    // unit.
    const std::size_t size = c >= 0 ? U16_LENGTH(c) : 1;
    // The test sees the counts as they would be after this character, so one that would overshoot
    // is left out. In "a😀b", UTF-16 offset 2 gives character offset 1.
    if (stop(chars + 1, units + size))
      break;
    ++chars;
    units += size;
  }
  return {chars, units};
}

}  // namespace

std::size_t charOffsetOfUtf16(std::string_view utf8, std::size_t utf16Offset) {
  return walk(utf8, [&](std::size_t, std::size_t units) { return units > utf16Offset; }).first;
}

std::size_t utf16OffsetOfChar(std::string_view utf8, std::size_t charOffset) {
  return walk(utf8, [&](std::size_t chars, std::size_t) { return chars > charOffset; }).second;
}

}  // namespace ov
