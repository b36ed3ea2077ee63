/*
 * Turns a storage key and two kinds of downloaded text into what the hormone report needs, without
 * keeping any state between calls. Both text parsers walk the lines once, collect under the
 * current heading, and store a section when the next heading comes and once more after the last
 * line. They differ in what counts as a heading, so a line that opens a section in one may be
 * plain content in the other.
 */
#include "app/hormone/hormone_report_parsing.h"

#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov::hormone_parsing {
namespace {

// Splits at line feeds only, so a carriage return stays at the end of its line. "a\n" gives "a"
// and an empty line, and an empty text gives one empty line. The views point into the caller's
// text and must not outlive it.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      result.push_back(text.substr(start));
      return result;
    }
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view stripStars(std::string_view text) {
  while (!text.empty() && text.front() == '*')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == '*')
    text.remove_suffix(1);
  return text;
}

// The symbol of a line "##" or "###", optional blanks, one word, optional blanks; else none.
std::optional<std::string> explanationHeading(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && line[at] == '#')
    ++at;
  if (at < 2 || at > 3)
    return std::nullopt;
  while (at < line.size() && isSpace(line[at]))
    ++at;
  const std::size_t start = at;
  while (at < line.size() && isWordChar(line[at]))
    ++at;
  if (at == start)
    return std::nullopt;
  const std::size_t end = at;
  while (at < line.size() && isSpace(line[at]))
    ++at;
  // Anything after the one word makes the line ordinary text: "## COMT" is a heading, "## Key
  // genes" is not.
  if (at != line.size())
    return std::nullopt;
  return std::string(line.substr(start, end - start));
}

}  // namespace

std::optional<std::string> geneRowsKeyOf(std::string_view baseTableKey) {
  std::string key(baseTableKey);
  constexpr std::string_view kBase = "base_table";
  if (key.find(kBase) != std::string::npos) {
    for (std::size_t at = key.find(kBase); at != std::string::npos; at = key.find(kBase, at)) {
      key.replace(at, kBase.size(), "recommendations_table");
      at += std::string_view("recommendations_table").size();
    }
    return key;
  }
  const std::size_t slash = key.rfind('/');
  // The search starts behind the last slash, so a folder name is not changed:
  // "hormone_a/hormone_7.json" becomes "hormone_a/recommendations_table_7.json".
  const std::size_t at = key.find("hormone_", slash == std::string::npos ? 0 : slash + 1);
  if (at == std::string::npos)
    return std::nullopt;
  key.replace(at, std::string_view("hormone_").size(), "recommendations_table_");
  return key;
}

std::vector<SummarySection> summarySections(std::string_view markdown) {
  std::vector<SummarySection> sections;
  std::string title;
  std::string content;
  const auto close = [&] {
    // Text before the first heading has no title and is dropped here.
    if (title.empty())
      return;
    const std::string lowered = text::toLowerCase(text::trim(title));
    if (lowered != "genetic hormone profile summary")
      sections.push_back({title, std::string(text::trim(content))});
  };
  for (std::string_view line : lines(markdown)) {
    // Blanks can stand outside and inside the asterisks, hence two trims: "** ## Sleep **" becomes
    // "## Sleep". A "### " line matches neither prefix and stays in the content.
    const std::string_view cleaned = text::trim(stripStars(text::trim(line)));
    if (cleaned.starts_with("# ") || cleaned.starts_with("## ")) {
      close();
      std::string_view rest = cleaned;
      while (!rest.empty() && rest.front() == '#')
        rest.remove_prefix(1);
      rest.remove_prefix(1);  // the blank after the hashes
      std::string bare;
      for (char c : rest) {
        if (c != '*')
          bare += c;
      }
      title = std::string(text::trim(bare));
      content.clear();
    } else {
      // The line goes in as it was, with its asterisks, since only headings are cleaned.
      content.append(line);
      content += '\n';
    }
  }
  close();
  return sections;
}

std::map<std::string, std::string> geneExplanations(std::string_view text) {
  std::map<std::string, std::string> result;
  std::optional<std::string> gene;
  std::string collected;
  const auto store = [&] {
    // When a symbol has two sections, the later one replaces the earlier.
    if (gene)
      result[*gene] = std::string(text::trim(collected));
  };
  for (std::string_view line : lines(text)) {
    if (auto symbol = explanationHeading(line)) {
      store();
      gene = std::move(symbol);
      collected.clear();
    } else if (gene) {
      collected.append(line);
      collected += '\n';
    }
  }
  store();
  for (auto& [symbol, explanation] : result) {
    if (!explanation.starts_with('{'))
      continue;
    // With exceptions turned off, broken JSON gives a discarded value that is no object, so the
    // section keeps its plain text.
    const json::Json object = json::Json::parse(explanation, nullptr, false);
    if (!object.is_object() || object.empty())
      continue;
    const auto own = object.find(symbol);
    const json::Json& value =
        own != object.end() && !own->is_null() ? *own : object.begin().value();
    explanation = std::string(text::trim(json::textOf(value)));
  }
  return result;
}

}  // namespace ov::hormone_parsing
