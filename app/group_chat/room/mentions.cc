/*
 * Finds "@name" runs in a text and completes the one being typed at the caret. Completion passes
 * through three functions in turn: mentionTrigger yields the position of the "@" and a lower-cased
 * query, mentionSuggestions filters users by that query, and insertMention takes the same position
 * to put the chosen user's mentionText in place. They share no state, only byte offsets into one
 * text, so a position is good only for the text it was computed from.
 */
#include "app/group_chat/room/mentions.h"

#include "app/group_chat/room/room_format.h"
#include "platform/text/ascii_case.h"
#include "platform/text/case_mapping.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Spelled out as ASCII ranges, so the bytes of a non-ASCII letter end a name: "@zoë" yields "zo".
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The code point that ends right before byte `at`.
char32_t codePointBefore(std::string_view text, std::size_t at) {
  // `at` must be above zero. Stepping back over continuation bytes (10xxxxxx) reaches the lead
  // byte: for C2 A0 it stops at C2, and the result is (0x02 << 6) | 0x20 = 0xA0.
  std::size_t begin = at;
  while (begin > 0) {
    --begin;
    if ((static_cast<unsigned char>(text[begin]) & 0xC0) != 0x80)
      break;
  }
  const auto lead = static_cast<unsigned char>(text[begin]);
  char32_t cp = lead;
  std::size_t extra = 0;
  if (lead >= 0xF0) {
    cp = lead & 0x07;
    extra = 3;
  } else if (lead >= 0xE0) {
    cp = lead & 0x0F;
    extra = 2;
  } else if (lead >= 0xC0) {
    cp = lead & 0x1F;
    extra = 1;
  }
  // The size check keeps a sequence cut off at the end of the text from being read past it.
  for (std::size_t i = 1; i <= extra && begin + i < text.size(); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(text[begin + i]) & 0x3F);
  return cp;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::string lowerName(std::string_view name) {
  return text::asciiLowerCase(name);
}

std::vector<MentionMatch> findMentions(std::string_view text) {
  std::vector<MentionMatch> found;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < text.size() && isWordChar(text[end]))
      ++end;
    // An "@" without a name is skipped alone, so "@@bob" still gives one match, from 1 to 5.
    if (end > i + 1) {
      found.push_back({i, end, std::string(text.substr(i + 1, end - i - 1))});
      i = end;
    } else {
      ++i;
    }
  }
  return found;
}

std::string MentionableUser::mentionText() const {
  if (username)
    return *username;
  return emailPrefixOrUnknown(userId);
}

std::optional<MentionTrigger> mentionTrigger(std::string_view text, long selectionStart,
                                             long selectionEnd) {
  if (selectionStart < 0 || selectionEnd < 0 || selectionStart != selectionEnd ||
      selectionStart == 0 || static_cast<std::size_t>(selectionStart) > text.size())
    return std::nullopt;
  const auto caret = static_cast<std::size_t>(selectionStart);
  const std::string_view before = text.substr(0, caret);
  const auto at = before.rfind('@');
  if (at == std::string_view::npos)
    return std::nullopt;
  // In "hi @An" with the caret at 6, the "@" at 3 follows a space and the query is "an"; in "a@b"
  // it follows a letter, so nothing is offered.
  if (at > 0 && !text::isWhiteSpace(codePointBefore(before, at)))
    return std::nullopt;
  const std::string_view query = before.substr(at + 1);
  if (query.find(' ') != std::string_view::npos || query.find('\n') != std::string_view::npos)
    return std::nullopt;
  return MentionTrigger{at, text::lowerCase(query, "en")};
}

std::vector<MentionableUser> mentionSuggestions(const std::vector<MentionableUser>& users,
                                                std::string_view query) {
  std::vector<MentionableUser> matches;
  for (const MentionableUser& user : users) {
    if (matches.size() == 5)
      break;
    const auto prefix = emailPrefixOf(user.userId);
    // An empty query is a prefix of everything, so a bare "@" offers the first five users.
    const bool match =
        (user.username && startsWith(text::lowerCase(*user.username, "en"), query)) ||
        (prefix && startsWith(text::lowerCase(*prefix, "en"), query)) ||
        startsWith(text::lowerCase(user.displayName, "en"), query);
    if (match)
      matches.push_back(user);
  }
  return matches;
}

EditedInput insertMention(std::string_view text, std::size_t start, std::size_t caret,
                          std::string_view mentionText) {
  // Clamped in this order, start <= caret <= size holds and neither substr can throw.
  caret = std::min(caret, text.size());
  start = std::min(start, caret);
  EditedInput out;
  out.text = std::string(text.substr(0, start)) + "@" + std::string(mentionText) + " " +
             std::string(text.substr(caret));
  // The 2 counts the "@" and the space: "hi @an" with start 3 and "anna" becomes "hi @anna " with
  // the caret at 9.
  out.caret = start + mentionText.size() + 2;
  return out;
}

}  // namespace ov
