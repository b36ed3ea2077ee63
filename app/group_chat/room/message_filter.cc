/*
 * Judges a chat text by pattern search: a lower-cased, trimmed copy is checked for a UUID and then
 * for each blocked word, and the first hit rejects it. The word patterns come from the two tables
 * below, the second deciding which words need a boundary on both sides. UUID and word patterns sit
 * in function-local statics, so they are compiled on first use and shared by later checks.
 */
#include "app/group_chat/room/message_filter.h"

#include <array>
#include <string>
#include <vector>

#include "platform/text/case_mapping.h"
#include "platform/text/regex.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

// Lower-case, in checking order. The short words that often start harmless words ("assume",
// "title") are matched only whole.
constexpr std::array<const char*, 41> kBlockedWords = {
    "fuck",     "shit",     "bitch",      "bastard",  "asshole",  "cunt",   "motherfucker",
    "bullshit", "dickhead", "cocksucker", "whore",    "slut",     "nigger", "nigga",
    "faggot",   "retard",   "wanker",     "bollocks", "prick",    "pussy",  "douche",
    "jackass",  "dumbass",  "piss",       "arsehole", "shithead", "twat",   "skank",
    "tosser",   "dipshit",  "goddamn",    "ass",      "cum",      "fag",    "tit",
    "spic",     "kike",     "coon",       "dyke",     "gook",     "wog"};
// Each entry must also stand in kBlockedWords: this table only adds the closing boundary and
// blocks nothing by itself.
constexpr std::array<const char*, 10> kWholeWordBlockedWords = {
    "ass", "cum", "fag", "tit", "spic", "kike", "coon", "dyke", "gook", "wog"};

bool isWholeWordOnly(std::string_view word) {
  for (const char* whole : kWholeWordBlockedWords) {
    if (word == whole)
      return true;
  }
  return false;
}

std::string escaped(std::string_view word) {
  std::string out;
  for (char c : word) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

const std::vector<text::Regex>& blockedPatterns() {
  static const std::vector<text::Regex> patterns = [] {
    std::vector<text::Regex> list;
    for (const char* word : kBlockedWords) {
      // "ass" becomes \bass\b and lets "assume" pass; "prick" becomes \bprick and also rejects
      // "prickly".
      const std::string pattern =
          "\\b" + escaped(word) + (isWholeWordOnly(word) ? std::string("\\b") : std::string());
      list.emplace_back(pattern, text::Regex::caseInsensitive);
    }
    return list;
  }();
  return patterns;
}

const text::Regex& uuidPattern() {
  static const text::Regex pattern(
      "[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
  return pattern;
}

}  // namespace

bool validateChatMessage(std::string_view text) {
  const std::string lower = text::lowerCase(text, "en");
  const std::string_view trimmed = text::trim(lower);
  if (uuidPattern().contains(trimmed))
    return false;
  for (const text::Regex& pattern : blockedPatterns()) {
    if (pattern.contains(trimmed))
      return false;
  }
  // An empty text matches no pattern and is accepted here.
  return true;
}

}  // namespace ov
