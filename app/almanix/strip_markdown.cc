/*
 * Strips Markdown by running a fixed list of pattern replacements, each over the result of the one
 * before, so their order matters. The list is built on first use and kept for later calls.
 */
#include "app/almanix/strip_markdown.h"

#include <vector>

#include "platform/text/regex.h"

namespace ov {

namespace {

struct Replacement {
  text::Regex pattern;
  std::string with;
};

const std::vector<Replacement>& replacements() {
  using text::Regex;
  static const std::vector<Replacement> all = [] {
    std::vector<Replacement> r;
    // Fenced blocks go before inline code, whose pattern would otherwise match inside the fence
    // and leave stray backticks.
    r.push_back({Regex(R"(```[\s\S]*?```)"), " "});
    r.push_back({Regex(R"(`[^`]+`)"), " "});
    r.push_back({Regex(R"(\[([^\]]+)\]\([^)]+\))"), "$1"});
    r.push_back({Regex(R"(!\[[^\]]*\]\([^)]+\))"), " "});
    // The multiline flag lets ^ match at the start of each line, not just of the text.
    r.push_back({Regex(R"(^#{1,6}\s+)", Regex::multiline), ""});
    r.push_back({Regex(R"(\*{1,3}([^*]+)\*{1,3})"), "$1"});
    r.push_back({Regex(R"(_{1,3}([^_]+)_{1,3})"), "$1"});
    r.push_back({Regex(R"(~~([^~]+)~~)"), "$1"});
    r.push_back({Regex(R"(^>\s+)", Regex::multiline), ""});
    r.push_back({Regex(R"(^[\s]*[-*+]\s+)", Regex::multiline), ""});
    // ECMAScript's \d is ASCII only.
    r.push_back({Regex(R"(^[\s]*[0-9]+\.\s+)", Regex::multiline), ""});
    r.push_back({Regex(R"(^[-*_]{3,}$)", Regex::multiline), ""});
    return r;
  }();
  return all;
}

}  // namespace

std::string stripMarkdown(std::string_view markdown) {
  std::string text(markdown);
  for (const Replacement& r : replacements())
    text = r.pattern.replaceAll(text, r.with);
  return text;
}

}  // namespace ov
