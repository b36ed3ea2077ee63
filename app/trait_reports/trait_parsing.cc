/*
 * Turns the text and JSON of report files into summary sections, an explanation map, repaired
 * text, display names and a keep-or-drop answer for gene rows. The functions share no state; the
 * Markdown splitter leans on a local helper that recognises heading lines. JSON pieces that do not
 * parse are skipped, and text that cannot be repaired comes back unchanged.
 */
#include "app/trait_reports/trait_parsing.h"

#include <glib.h>

#include <optional>

#include "app/trait_reports/trait_text.h"
#include "platform/text/ascii_case.h"
#include "platform/text/trim.h"

namespace ov::trait_parsing {
namespace {

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The title of a heading line ("^\s*#{1,6}\s+(.*)"), or none.
std::optional<std::string> headingTitle(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && isSpace(line[at]))
    ++at;
  std::size_t hashes = 0;
  while (at < line.size() && line[at] == '#') {
    ++hashes;
    ++at;
  }
  // "### Risk" passes, while "#Risk" and a line with seven hashes do not. A "## " with nothing
  // after it still counts as a heading, with an empty title.
  if (hashes < 1 || hashes > 6 || at >= line.size() || !isSpace(line[at]))
    return std::nullopt;
  while (at < line.size() && isSpace(line[at]))
    ++at;
  std::string_view title = line.substr(at);
  // Lines are split at '\n' only, so a CRLF file leaves a '\r' at the end of the title.
  if (const std::size_t cr = title.find('\r'); cr != std::string_view::npos)
    title = title.substr(0, cr);
  return std::string(title);
}

}  // namespace

std::vector<SummarySection> parseMarkdownSections(std::string_view text) {
  std::vector<SummarySection> sections;
  std::optional<std::string> title;
  std::string content;
  bool firstLine = true;
  // Saves the section collected so far; before the first heading there is no title and nothing is
  // saved. It runs at each new heading and once after the loop, because no heading follows the
  // last section.
  const auto close = [&] {
    if (title)
      sections.push_back({std::string(text::trim(*title)), std::string(text::trim(content))});
  };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (auto heading = headingTitle(line)) {
      close();
      title = std::move(heading);
      content.clear();
      firstLine = true;
    } else if (title) {
      if (!firstLine)
        content += '\n';
      content += line;
      firstLine = false;
    }
    start = end + 1;
  }
  close();
  return sections;
}

std::map<std::string, std::string> parseGeneExplanations(std::string_view text) {
  std::map<std::string, std::string> result;
  std::size_t from = 0;
  while (true) {
    const std::size_t open = text.find('{', from);
    if (open == std::string_view::npos)
      break;
    const std::size_t close = text.find('}', open + 1);
    if (close == std::string_view::npos)
      break;
    // Exceptions are switched off, so a malformed piece becomes a discarded value, fails the
    // object test and the scan moves on.
    const json::Json piece = json::Json::parse(text.substr(open, close - open + 1), nullptr, false);
    if (piece.is_object()) {
      for (const auto& [name, value] : piece.items()) {
        if (value.is_string())
          result[name] = value.get<std::string>();
      }
    }
    from = close + 1;
  }
  return result;
}

// Maps each code point back to one byte and keeps the result only if it is valid UTF-8. "Ã©"
// (U+00C3, U+00A9) gives the bytes C3 A9, which read as "é"; a correct "é" gives the lone byte E9,
// which is invalid, so the input is returned.
std::string fixUtf8Encoding(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return std::string(text);
  std::string bytes;
  bytes.reserve(text.size());
  for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (c > 0xFF)
      return std::string(text);
    bytes.push_back(static_cast<char>(c));
  }
  if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr))
    return std::string(text);
  return bytes;
}

std::string toDisplayCase(std::string_view input) {
  const std::string text = std::string(text::trim(input));
  std::string result;
  std::string part;
  // Appends the finished word with its first letter raised and the rest as written, so "DNA
  // repair" becomes "DNA Repair". Empty words are ignored, which makes "a__b" come out as "A B".
  const auto flush = [&] {
    if (part.empty())
      return;
    const gunichar first = g_utf8_get_char(part.c_str());
    char upper[6];
    const gint length = g_unichar_to_utf8(g_unichar_toupper(first), upper);
    if (!result.empty())
      result += ' ';
    result.append(upper, static_cast<std::size_t>(length));
    result += part.substr(static_cast<std::size_t>(g_utf8_next_char(part.c_str()) - part.c_str()));
    part.clear();
  };
  const char* end = text.data() + text.size();
  for (const char* p = text.data(); p < end;) {
    // GLib returns null when the next character would start at the end, so the last character
    // needs the end set by hand.
    const char* next = g_utf8_find_next_char(p, end);
    if (next == nullptr)
      next = end;
    const gunichar c = g_utf8_get_char_validated(p, next - p);
    // For malformed bytes GLib returns values above the Unicode range; the bound keeps those away
    // from the space test.
    if (c == '_' || c == '-' || (c < 0x110000 && g_unichar_isspace(c)))
      flush();
    else
      part.append(p, static_cast<std::size_t>(next - p));
    p = next;
  }
  flush();
  return result;
}

bool passesActivityFilter(const json::Json& row) {
  if (!row.is_object())
    return false;
  const auto found = row.find("Overall Gene Activity");
  if (found == row.end() || found->is_null())
    return false;
  const json::Json& value = *found;
  if (value.is_string()) {
    // Trimming and upper-casing make " n/a " count as "N/A".
    const std::string text = std::string(text::trim(value.get<std::string>()));
    if (text::asciiUpperCase(text) == "N/A")
      return false;
    const std::optional<double> number = trait_text::parseNumber(text);
    return !(number && *number == 1.0);
  }
  if (value.is_number())
    return value.get<double>() != 1.0;
  return true;
}

}  // namespace ov::trait_parsing
