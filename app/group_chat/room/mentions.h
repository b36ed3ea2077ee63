#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// One "@name" of a text ("@" and one or more ASCII letters, digits or underscores); byte offsets
// of the whole match, "@" included.
struct MentionMatch {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;  // as written, without "@"

  bool operator==(const MentionMatch&) const = default;
};

// Every match in text order; an "@" inside an e-mail address starts one too.
std::vector<MentionMatch> findMentions(std::string_view text);

// One entry of the mention suggestion list: another member of the group.
struct MentionableUser {
  std::string userId;
  std::optional<std::string> username;  // none: the member has no chat profile
  std::string displayName;
  std::optional<std::string> avatarS3Key;

  // What a chosen suggestion inserts after "@": the user name, else the e-mail prefix.
  std::string mentionText() const;
  bool operator==(const MentionableUser&) const = default;
};

// The "@" being completed at the caret and the lower-cased text typed after it; none when the
// caret is not in a mention (a selection, the "@" not at the start or after white space, a space
// or line end typed after it). Offsets are bytes.
struct MentionTrigger {
  std::size_t start = 0;
  std::string query;
};
std::optional<MentionTrigger> mentionTrigger(std::string_view text, long selectionStart,
                                             long selectionEnd);

// At most five candidates whose user name, e-mail prefix or display name starts with `query`
// (lower-case), in member order.
std::vector<MentionableUser> mentionSuggestions(const std::vector<MentionableUser>& users,
                                                std::string_view query);

// The input after choosing a suggestion: "@" + mention text + one space in place of what was
// typed from the "@" to the caret; the caret right after the space.
struct EditedInput {
  std::string text;
  std::size_t caret = 0;
};
EditedInput insertMention(std::string_view text, std::size_t start, std::size_t caret,
                          std::string_view mentionText);

// ASCII lower case (mention names are ASCII).
std::string lowerName(std::string_view name);

}  // namespace ov
