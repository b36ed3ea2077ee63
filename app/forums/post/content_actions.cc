/*
 * Decides what a user may do with a post or comment and supplies the wording for it, along with
 * small rules for links, keys and text input. The functions keep no state between calls: the model
 * and the screen pass in what they know and act on the answer. Cursor positions are counted in
 * characters, while the strings are cut in UTF-8 bytes.
 */
#include "app/forums/post/content_actions.h"

#include <gdk/gdkkeysyms.h>

#include "platform/http/url_policy.h"
#include "platform/text/trim.h"

namespace ov {

bool isOwnContent(const std::string& authorId, const std::set<std::string>& myAuthorIds) {
  return myAuthorIds.count(authorId) > 0;
}

// The value strings are compared by name in ForumPostScreen::act, so a renamed one has to change
// there too.
std::vector<ContentAction> contentActions(bool own, bool isAdmin) {
  if (own)
    return {{"Edit", "edit"}, {"Delete", "delete"}};
  std::vector<ContentAction> actions{{"Report", "report"}};
  if (isAdmin)
    actions.push_back({"Remove (moderator)", "remove"});
  return actions;
}

const std::array<ReportReason, 6>& reportReasons() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The count 6 is part of the type here and in the header.
  static const std::array<ReportReason, 6> reasons{{
      {"spam", "Spam or advertising"},
      {"harassment", "Harassment or a personal attack"},
      {"misinformation", "Dangerous health misinformation"},
      {"self_harm", "Self-harm or someone in danger"},
      {"personal_info", "Shares someone's private information"},
      {"other", "Something else"},
  }};
  return reasons;
}

std::string deleteTitle(bool isPost) {
  return isPost ? "Delete this post?" : "Delete this comment?";
}

std::string deleteText(bool isPost) {
  if (isPost)
    return "The post and its discussion will no longer be shown. This cannot be undone.";
  return "Its text is erased and the comment shows as \"[deleted]\" so replies keep their place. "
         "This cannot be undone.";
}

std::string reportTitle(bool isPost) {
  return isPost ? "Report this post" : "Report this comment";
}

std::string removeTitle(bool isPost) {
  return isPost ? "Remove this post?" : "Remove this comment?";
}

std::string_view removeText() {
  return "Everyone will see \"[removed by a moderator]\" in its place. You can restore it from "
         "Moderation Dashboard > Forum > Removed.";
}

std::string reportAnswerText(bool alreadyReported) {
  return alreadyReported ? "You already reported this. A moderator will review it."
                         : "Thanks. A moderator will review it.";
}

// The icon shows the present state while the tooltip names the change: a pinned post gives
// newValue false, "push_pin" and "Unpin post".
PostSwitch pinSwitch(bool pinned) {
  return {!pinned, pinned ? "push_pin" : "push_pin_outlined", pinned ? "Unpin post" : "Pin post",
          pinned ? "Post unpinned" : "Post pinned"};
}

PostSwitch lockSwitch(bool locked) {
  return {!locked, locked ? "lock" : "lock_open", locked ? "Unlock post" : "Lock post",
          locked ? "Post unlocked" : "Post locked"};
}

bool opensLink(const std::optional<std::string>& target) {
  return target && !target->empty() && http::isWebOrMailAddress(*target);
}

namespace {

// Byte offset of the character offset `characters` (the end when the text is shorter).
std::size_t byteOffset(const std::string& text, std::size_t characters) {
  std::size_t bytes = 0;
  for (std::size_t seen = 0; bytes < text.size() && seen < characters; ++seen) {
    // Steps over one lead byte, then over its continuation bytes (10xxxxxx). In "aéb" the
    // character offset 2 becomes byte 3, because é takes two bytes.
    ++bytes;
    while (bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
      ++bytes;
  }
  return bytes;
}

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80)
      ++count;
  return count;
}

}  // namespace

InsertedText insertAtCursor(const std::string& text, std::optional<std::size_t> cursor,
                            const std::string& name) {
  const std::size_t at = cursor ? byteOffset(text, *cursor) : text.size();
  std::string result = text.substr(0, at) + name + text.substr(at);
  // Counts the characters really kept before the cut, so a cursor past the end still gives a true
  // position. "aéb" with cursor 2 and "Zinc" becomes "aéZincb" with cursor 2 + 4 = 6.
  return {std::move(result), characterCount(text.substr(0, at)) + characterCount(name)};
}

bool keySendsComment(unsigned keyval, bool shift, bool alt, bool submitting) {
  // The keypad's Enter has a key value of its own and does not match.
  return keyval == GDK_KEY_Return && !shift && !alt && !submitting;
}

std::optional<std::string> editToSend(const std::string& current, const std::string& result) {
  // Trimming comes before both tests, so blank text, or "text " typed over "text", sends nothing.
  const std::string trimmed(text::trim(result));
  if (trimmed.empty() || trimmed == current)
    return std::nullopt;
  return trimmed;
}

}  // namespace ov
