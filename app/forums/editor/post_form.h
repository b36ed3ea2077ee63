#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

inline constexpr std::size_t kPostTitleMaxLength = 200;
inline constexpr std::size_t kPostMaxTags = 5;

struct PostFormErrors {
  std::optional<std::string> title;
  std::optional<std::string> content;

  bool ok() const { return !title && !content; }
};

// The checks before a post is saved: a title of 1 to 200 UTF-16 code units and some content,
// both trimmed.
PostFormErrors validatePostForm(std::string_view title, std::string_view content);

// The tag as it is stored (trimmed, lower case) when it may be added to `tags`: not empty, not
// there yet and fewer than five held. None otherwise.
std::optional<std::string> tagToAdd(const std::vector<std::string>& tags, std::string_view input);

// One button of the Markdown toolbar: what it shows, inserts around the selection and says.
struct MarkdownButton {
  const char* label;
  const char* prefix;
  const char* suffix;
  const char* tooltip;
};

// The toolbar's buttons in their four groups, in order.
std::span<const std::span<const MarkdownButton>> markdownToolbarGroups();

}  // namespace ov
