/*
 * Holds the rules of the post form that need no widgets: what may be saved, which tag may be added
 * and what the toolbar buttons insert.
 */
#include "app/forums/editor/post_form.h"

#include <algorithm>
#include <array>

#include "platform/text/case_mapping.h"
#include "platform/text/trim.h"
#include "platform/text/utf16.h"

namespace ov {

// Content is checked even when the title fails, so one call can report both errors.
PostFormErrors validatePostForm(std::string_view title, std::string_view content) {
  PostFormErrors errors;
  const std::string_view trimmedTitle = text::trim(title);
  if (trimmedTitle.empty())
    errors.title = "Title is required";
  else if (text::utf16Length(trimmedTitle) > kPostTitleMaxLength)
    errors.title = "Title must be 200 characters or less";
  if (text::trim(content).empty())
    errors.content = "Content is required";
  return errors;
}

std::optional<std::string> tagToAdd(const std::vector<std::string>& tags, std::string_view input) {
  // Normalising comes before the duplicate search, so " Sleep " is refused when "sleep" is held.
  // Held tags are compared as they stand and must already be in stored form.
  std::string tag = text::lowerCase(text::trim(input), "");
  if (tag.empty() || tags.size() >= kPostMaxTags ||
      std::find(tags.begin(), tags.end(), tag) != tags.end())
    return std::nullopt;
  return tag;
}

namespace {

constexpr std::array<MarkdownButton, 3> kStyles = {{
    {"B", "**", "**", "Bold"},
    {"I", "*", "*", "Italic"},
    {"~~", "~~", "~~", "Strikethrough"},
}};
constexpr std::array<MarkdownButton, 3> kHeadings = {{
    {"H1", "# ", "", "Heading 1"},
    {"H2", "## ", "", "Heading 2"},
    {"H3", "### ", "", "Heading 3"},
}};
// The leading line break puts the marker at the start of a line even when the cursor is in the
// middle of one.
constexpr std::array<MarkdownButton, 2> kLists = {{
    {"\u2022", "\n- ", "", "Bullet list"},
    {"1.", "\n1. ", "", "Numbered list"},
}};
constexpr std::array<MarkdownButton, 4> kBlocks = {{
    {"[ ]", "[", "](url)", "Link"},
    {"`", "`", "`", "Code"},
    {"```", "\n```\n", "\n```\n", "Code block"},
    {">", "\n> ", "", "Quote"},
}};
constexpr std::array<std::span<const MarkdownButton>, 4> kGroups = {
    {kStyles, kHeadings, kLists, kBlocks}};

}  // namespace

// The spans point into constant arrays with static storage, so callers may keep them.
std::span<const std::span<const MarkdownButton>> markdownToolbarGroups() {
  return kGroups;
}

}  // namespace ov
