#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// One entry of the actions menu of a post or comment.
struct ContentAction {
  std::string label;
  std::string value;  // "edit", "delete", "report", "remove"
  bool operator==(const ContentAction&) const = default;
};

// Own content (its author id is one of the user's ids) can be edited and deleted, nothing else,
// also by an administrator; other content can be reported, and removed by an administrator.
bool isOwnContent(const std::string& authorId, const std::set<std::string>& myAuthorIds);
std::vector<ContentAction> contentActions(bool own, bool isAdmin);

// The report reasons in the order shown; the first is chosen when the dialog opens.
struct ReportReason {
  std::string_view key;
  std::string_view label;
};
const std::array<ReportReason, 6>& reportReasons();

// The confirmation texts of deleting and removing.
std::string deleteTitle(bool isPost);
std::string deleteText(bool isPost);
std::string reportTitle(bool isPost);
std::string removeTitle(bool isPost);
std::string_view removeText();
// The answer of a report: already reported or new.
std::string reportAnswerText(bool alreadyReported);

// The administrators' pin and lock switches of the title bar.
struct PostSwitch {
  bool newValue;        // the value sent
  std::string icon;     // the icon shown now
  std::string tooltip;  // the tooltip shown now
  std::string message;  // the message after the change succeeded
};
PostSwitch pinSwitch(bool pinned);
PostSwitch lockSwitch(bool locked);

// Only web and mail addresses leave the program; any other target (a file, a custom scheme, an
// empty or unreadable text) opens nothing.
bool opensLink(const std::optional<std::string>& target);

// The input with a supplement's name put at the cursor (a character offset; none: at the end);
// the new cursor stands right after the name. A selection is not replaced.
struct InsertedText {
  std::string text;
  std::size_t cursor;  // characters
};
InsertedText insertAtCursor(const std::string& text, std::optional<std::size_t> cursor,
                            const std::string& name);

// Whether a key press sends the comment: the main Enter key without Shift or Alt, while nothing
// is being sent. Anything else goes on to the text field.
bool keySendsComment(unsigned keyval, bool shift, bool alt, bool submitting);

// The text an edit of a comment sends: the trimmed result, unless it is empty or equal to the
// comment's current text.
std::optional<std::string> editToSend(const std::string& current, const std::string& result);

}  // namespace ov
