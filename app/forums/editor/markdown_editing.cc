/*
 * Computes the edits of a Markdown text field as plain functions that take a text with its
 * selection and return a new value, leaving the input untouched. Positions are UTF-16 code units
 * while the strings are UTF-8, so an edit converts to byte offsets before slicing and measures
 * inserted text in units before placing the cursor. For lists, insertedText yields the single unit
 * just typed; continueList, meant to run once that is a line break, reads the finished line and
 * hands over to insertListPrefix or removeListMarker.
 */
#include "app/forums/editor/markdown_editing.h"

#include <charconv>
#include <cstdint>

#include "platform/text/regex.h"
#include "platform/text/utf16.h"

namespace ov {

namespace {

std::size_t byteAt(std::string_view text, std::size_t units) {
  return text::utf8Offset(text, units);
}

// The selection, when it is valid for the text.
std::optional<TextSelection> usable(const EditorValue& value) {
  if (!value.selection)
    return std::nullopt;
  const std::size_t length = text::utf16Length(value.text);
  // An end equal to the length is a cursor after the last unit and stays valid. Anything beyond
  // drops the whole selection instead of clamping it, and callers then treat the field as having
  // no cursor.
  if (value.selection->end() > length)
    return std::nullopt;
  return value.selection;
}

std::size_t cursorOf(const EditorValue& value) {
  const auto selection = usable(value);
  return selection ? selection->base : text::utf16Length(value.text);
}

// Group 1 is the indent, 2 the marker, 3 the item text. At least one whitespace must follow the
// marker, so "-" alone is no item, while "- " is one with an empty group 3.
const text::Regex& bulletItem() {
  static const text::Regex regex(R"(^(\s*)([-*])\s+(.*)$)");
  return regex;
}

// Digits as the forum has always read them: ASCII only.
const text::Regex& numberedItem() {
  static const text::Regex regex(R"(^(\s*)([0-9]+)\.\s+(.*)$)");
  return regex;
}

// "9" gives "10". Digits too large for 64 bits count as 1 and so give "2". The sum is done
// unsigned because signed overflow is undefined.
std::string nextNumber(std::string_view digits) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size())
    number = 1;
  // Wraps like the 64-bit integers the numbers were always counted in.
  return std::to_string(
      static_cast<std::int64_t>(static_cast<std::uint64_t>(number) + std::uint64_t{1}));
}

}  // namespace

EditorValue insertMarkdown(const EditorValue& value, std::string_view prefix,
                           std::string_view suffix) {
  const std::size_t prefixUnits = text::utf16Length(prefix);
  const auto selection = usable(value);
  if (!selection || selection->collapsed()) {
    // With "ab", the cursor at 1 and "**" on both sides, the result is "a****b" with the cursor at
    // 3.
    const std::size_t at = selection ? selection->base : text::utf16Length(value.text);
    const std::size_t byte = byteAt(value.text, at);
    EditorValue out;
    out.text = value.text.substr(0, byte);
    out.text.append(prefix).append(suffix).append(value.text.substr(byte));
    out.selection = TextSelection{at + prefixUnits, at + prefixUnits};
    return out;
  }
  const std::size_t startByte = byteAt(value.text, selection->start());
  const std::size_t endByte = byteAt(value.text, selection->end());
  const std::string_view selected =
      std::string_view(value.text).substr(startByte, endByte - startByte);
  EditorValue out;
  out.text = value.text.substr(0, startByte);
  out.text.append(prefix).append(selected).append(suffix).append(value.text.substr(endByte));
  // Selecting all of "hello" with "**" gives "**hello**" and the selection 2 to 7. The base
  // becomes the lower end, so a selection made backwards comes out forwards.
  const std::size_t start = selection->start() + prefixUnits;
  out.selection = TextSelection{start, start + text::utf16Length(selected)};
  return out;
}

std::string insertedText(std::string_view oldText, const EditorValue& now) {
  const std::size_t length = text::utf16Length(now.text);
  // An emoji of two UTF-16 units lengthens the text by two and therefore yields an empty string.
  if (length != text::utf16Length(oldText) + 1 || !now.selection)
    return {};
  const std::size_t cursor = now.selection->base;
  if (cursor < 1 || cursor > length)
    return {};
  const std::size_t end = byteAt(now.text, cursor);
  const std::size_t start = byteAt(now.text, cursor - 1);
  // A cursor inside a surrogate pair has half a character before it: no text of its own.
  if (text::utf16Offset(now.text, start) != cursor - 1 || end == start ||
      text::utf16Length(std::string_view(now.text).substr(start, end - start)) != 1)
    return {};
  return now.text.substr(start, end - start);
}

std::optional<EditorValue> continueList(const EditorValue& value) {
  const auto selection = usable(value);
  if (!selection || selection->base < 1)
    return std::nullopt;
  const std::size_t cursor = selection->base;
  // The unit before the cursor is taken to be the break just typed, so the finished line ends
  // there. For "- milk\n" with the cursor at 7, the line is "- milk".
  const std::size_t breakByte = byteAt(value.text, cursor - 1);
  const std::string_view before = std::string_view(value.text).substr(0, breakByte);
  const std::size_t previousBreak = before.rfind('\n');
  const std::size_t lineByte = previousBreak == std::string_view::npos ? 0 : previousBreak + 1;
  if (lineByte >= breakByte)
    return std::nullopt;
  const std::string_view line = before.substr(lineByte);
  const std::size_t lineStart = text::utf16Offset(value.text, lineByte);
  if (auto match = bulletItem().find(line)) {
    const std::string_view indent = match->in(line, 1);
    // An empty item ends the list: "  - \n" with the cursor at 5 loses units 2 to 5, marker and
    // break together, and keeps its indent.
    if (match->in(line, 3).empty())
      return removeListMarker(value, lineStart + text::utf16Length(indent));
    return insertListPrefix(value, std::string(indent) + std::string(match->in(line, 2)) + " ");
  }
  if (auto match = numberedItem().find(line)) {
    const std::string_view indent = match->in(line, 1);
    if (match->in(line, 3).empty())
      return removeListMarker(value, lineStart + text::utf16Length(indent));
    // The item after "3. x" starts with "4. " at the same indent. Numbers further down are left as
    // they are.
    return insertListPrefix(value, std::string(indent) + nextNumber(match->in(line, 2)) + ". ");
  }
  return std::nullopt;
}

EditorValue insertListPrefix(const EditorValue& value, std::string_view prefix) {
  const std::size_t cursor = cursorOf(value);
  const std::size_t byte = byteAt(value.text, cursor);
  EditorValue out;
  out.text = value.text.substr(0, byte);
  out.text.append(prefix).append(value.text.substr(byte));
  const std::size_t after = cursor + text::utf16Length(prefix);
  out.selection = TextSelection{after, after};
  return out;
}

EditorValue removeListMarker(const EditorValue& value, std::size_t start) {
  const std::size_t cursor = cursorOf(value);
  const std::size_t from = byteAt(value.text, start);
  const std::size_t to = byteAt(value.text, cursor);
  EditorValue out;
  out.text = value.text.substr(0, from);
  // A cursor at or before the start removes nothing; cutting at `to` would then repeat the text
  // between the two.
  if (to > from)
    out.text.append(value.text.substr(to));
  else
    out.text.append(value.text.substr(from));
  out.selection = TextSelection{start, start};
  return out;
}

}  // namespace ov
