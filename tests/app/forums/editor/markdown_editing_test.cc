/*
 * Checks the text logic behind the post editor without any widget: putting markers around a
 * selection, continuing or ending a list after Enter, and working out the smallest change that
 * turns one text into another. Editor values count positions in UTF-16 units while text buffer
 * edits count whole characters, so the conversion between the two is checked as well. The cases
 * are tables of a value before and the exact value expected after, cursor included.
 */
#include "app/forums/editor/markdown_editing.h"

#include <gtest/gtest.h>

#include "app/forums/editor/buffer_edit.h"
#include "app/forums/editor/utf16_char_offsets.h"

namespace ov {
namespace {

// A cursor is a selection whose two ends are equal. The position is in UTF-16 units, not in bytes
// of the UTF-8 string, so an emoji moves it by 2.
EditorValue at(std::string text, std::size_t cursor) {
  return {std::move(text), TextSelection{cursor, cursor}};
}
// The base may lie after the extent, which stands for a selection made backwards.
EditorValue selecting(std::string text, std::size_t base, std::size_t extent) {
  return {std::move(text), TextSelection{base, extent}};
}

struct InsertCase {
  const char* name;
  EditorValue before;
  const char* prefix;
  const char* suffix;
  EditorValue after;
};

// Both ends of a selection move by the length of the prefix: with "**" the range 4 to 9 becomes 6
// to 11. The result runs forwards even when the selection given was backwards. A cursor ends up
// just after the prefix, so 1 becomes 3.
TEST(MarkdownEditingTest, InsertsMarkersAroundTheSelectionOrAtTheCursor) {
  const InsertCase cases[] = {
      {"bold around a word keeps it selected", selecting("say hello now", 4, 9), "**", "**",
       selecting("say **hello** now", 6, 11)},
      {"a backwards selection is wrapped the same", selecting("say hello now", 9, 4), "**", "**",
       selecting("say **hello** now", 6, 11)},
      {"a cursor lands between the markers", at("ab", 1), "**", "**", at("a****b", 3)},
      {"no cursor yet appends at the end", {"text", std::nullopt}, "`", "`", at("text``", 5)},
      {"a selection past the end counts as none", selecting("ab", 1, 9), "*", "*", at("ab**", 3)},
      {"a heading has no suffix", at("", 0), "# ", "", at("# ", 2)},
      {"a supplement name goes in at the cursor", at("Take  daily", 5), "Magnesium", "",
       at("Take Magnesium daily", 14)},
      {"offsets count UTF-16 units", selecting("😀 zinc", 3, 7), "*", "*",
       selecting("😀 *zinc*", 4, 8)},
      {"a code block wraps the selection in fences", selecting("x", 0, 1), "\n```\n", "\n```\n",
       selecting("\n```\nx\n```\n", 5, 6)},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(insertMarkdown(c.before, c.prefix, c.suffix), c.after);
  }
}

// The answer is empty unless the new text is exactly one unit longer and the cursor has a unit
// before it inside the text. That tells a typed character from a paste, a deletion or an emoji,
// which takes two units.
TEST(MarkdownEditingTest, InsertedTextIsTheUnitBeforeTheCursorOfAOneUnitLongerText) {
  EXPECT_EQ(insertedText("ab", at("a\nb", 2)), "\n");
  EXPECT_EQ(insertedText("ab", at("abc", 3)), "c");
  EXPECT_EQ(insertedText("ab", at("a\n\nb", 3)), "");  // two units: a paste
  EXPECT_EQ(insertedText("ab", at("a\nb", 0)), "");    // no unit before the cursor
  EXPECT_EQ(insertedText("ab", at("a\nb", 4)), "");    // cursor outside the text
  EXPECT_EQ(insertedText("ab", {"a\nb", std::nullopt}), "");
  EXPECT_EQ(insertedText("😀", at("😀\n", 3)), "\n");
  EXPECT_EQ(insertedText("x", at("x😀", 2)), "");  // two units, not one
}

struct ListCase {
  const char* name;
  EditorValue typed;  // just after the line break was typed
  // No value means that the line is no list item and the text stays as typed.
  std::optional<EditorValue> after;
};

// The line break is already in the text, so the item examined is the line before the cursor. For
// "- milk\n" at 7 the marker adds two units and the cursor goes to 9. An empty item loses its
// marker and the break but not its indent, so "  1. a\n  2. \n" goes from 13 back to 9.
TEST(MarkdownEditingTest, ContinuesAndEndsLists) {
  const ListCase cases[] = {
      {"a bullet item continues with its marker", at("- milk\n", 7), at("- milk\n- ", 9)},
      {"a star bullet keeps its star", at("* milk\n", 7), at("* milk\n* ", 9)},
      {"an indented numbered item counts on", at("  3. eggs\n", 10), at("  3. eggs\n  4. ", 15)},
      {"a break in the middle of the text continues there", at("- a\nrest", 4),
       at("- a\n- rest", 6)},
      {"the list's later lines are read, not the first", at("intro\n- a\n", 10),
       at("intro\n- a\n- ", 12)},
      {"an empty bullet item ends the list", at("- milk\n- \n", 10), at("- milk\n", 7)},
      {"an empty indented numbered item keeps the indent", at("  1. a\n  2. \n", 13),
       at("  1. a\n  ", 9)},
      {"an empty item ends the list with text after it", at("- \nnext", 3), at("next", 0)},
      {"a number too large to count restarts at two", at("99999999999999999999. x\n", 24),
       at("99999999999999999999. x\n2. ", 27)},
      {"Enter at the very start adds a plain break", at("\n", 1), std::nullopt},
      {"an empty line is no item", at("a\n\n", 3), std::nullopt},
      {"a marker without a blank is no item", at("-milk\n", 6), std::nullopt},
      {"bold text is no bullet", at("**b** x\n", 8), std::nullopt},
      {"a number without a point is no item", at("3 eggs\n", 7), std::nullopt},
      {"wide digits are no number", at("３. x\n", 5), std::nullopt},
      {"plain text is left alone", at("hello\n", 6), std::nullopt},
      {"offsets count UTF-16 units", at("- 😀\n", 5), at("- 😀\n- ", 7)},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(continueList(c.typed), c.after);
  }
}

TEST(MarkdownEditingTest, EnterTwiceOnABulletEndsTheList) {
  EditorValue value = at("- milk", 6);
  value = at(value.text + "\n", 7);
  auto continued = continueList(value);
  ASSERT_TRUE(continued);
  EXPECT_EQ(continued->text, "- milk\n- ");
  // The first Enter left the cursor at 9, the end of the text, so the second break is appended
  // there and the cursor becomes 10.
  value = at(continued->text + "\n", continued->selection->base + 1);
  auto ended = continueList(value);
  ASSERT_TRUE(ended);
  EXPECT_EQ(*ended, at("- milk\n", 7));
}

TEST(MarkdownEditingTest, ConvertsBetweenUtf16UnitsAndBufferCharacters) {
  const std::string text = "a😀é\nb";  // units: a=1, 😀=2, é=1; characters: one each
  // There is one entry for each of the five characters and one for the end of the text, which is a
  // valid position too. The emoji takes units 1 and 2, so the next character starts at 3.
  const std::size_t units[] = {0, 1, 3, 4, 5, 6};
  for (std::size_t chars = 0; chars < std::size(units); ++chars) {
    SCOPED_TRACE(chars);
    EXPECT_EQ(utf16OffsetOfChar(text, chars), units[chars]);
    EXPECT_EQ(charOffsetOfUtf16(text, units[chars]), chars);
  }
  EXPECT_EQ(charOffsetOfUtf16(text, 2), 1u);  // inside the pair: the character's start
  // Offsets past the end are held at the end: 5 characters or 6 units for this text.
  EXPECT_EQ(charOffsetOfUtf16(text, 99), 5u);
  EXPECT_EQ(utf16OffsetOfChar(text, 99), 6u);
}

TEST(MarkdownEditingTest, BufferEditsReplaceOnlyTheChangedCharacters) {
  struct Case {
    const char* before;
    const char* after;
    // Start, end and replacement, with the offsets in characters of the text before.
    BufferEdit edit;
  };
  // What both texts share at the front and at the back is left out of the edit. In the second case
  // the front already uses up the whole shorter text, so the final break they also share must not
  // be counted twice. Emoji and accented letters with equal first bytes must be replaced whole,
  // never cut inside a character.
  const Case cases[] = {
      {"- milk\n", "- milk\n- ", {7, 7, "- "}},
      {"- milk\n- \n", "- milk\n", {7, 10, ""}},
      {"say hello", "say **hello**", {4, 9, "**hello**"}},  // from first to last difference
      {"", "x", {0, 0, "x"}},
      {"same", "same", {4, 4, ""}},
      {"😀a", "😁a", {0, 1, "😁"}},  // same first bytes, another character
      {"aé", "aè", {1, 2, "è"}},
      {"é😀", "😀", {0, 1, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    EXPECT_EQ(bufferEditBetween(c.before, c.after), c.edit);
  }
}

}  // namespace
}  // namespace ov
