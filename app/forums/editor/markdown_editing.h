#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// A selection of a text field in UTF-16 code units; base and extent are equal for a cursor.
struct TextSelection {
  std::size_t base = 0;
  std::size_t extent = 0;

  std::size_t start() const { return base < extent ? base : extent; }
  std::size_t end() const { return base < extent ? extent : base; }
  bool collapsed() const { return base == extent; }
  bool operator==(const TextSelection&) const = default;
};

// What a text field holds: its text and, once it has had a cursor, its selection.
struct EditorValue {
  std::string text;
  std::optional<TextSelection> selection;  // none: the field never had a cursor

  bool operator==(const EditorValue&) const = default;
};

// Puts a Markdown marker pair around the selection, or at the cursor with the cursor between
// them, or at the end when the field never had a cursor (or its selection lies outside the text).
EditorValue insertMarkdown(const EditorValue& value, std::string_view prefix,
                           std::string_view suffix);

// The code unit just before the cursor when the new text is exactly one code unit longer than
// the old one; otherwise empty. Tells a typed line break from other changes.
std::string insertedText(std::string_view oldText, const EditorValue& now);

// After a line break was typed at the cursor: continues a bullet ("- ", "* ") or numbered
// ("3. ") list item on the new line, or ends the list when the finished item is empty. None
// when the finished line is no list item.
std::optional<EditorValue> continueList(const EditorValue& value);

// The prefix inserted at the cursor, with the cursor after it.
EditorValue insertListPrefix(const EditorValue& value, std::string_view prefix);

// The text from `start` to the cursor removed, with the cursor at `start`.
EditorValue removeListMarker(const EditorValue& value, std::size_t start);

}  // namespace ov
