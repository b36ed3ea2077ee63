#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace ov {

// One section of a holistic summary: the text under one Markdown heading.
struct SummarySection {
  std::string title;
  std::string content;
  bool operator==(const SummarySection&) const = default;
};

// The parsing routines of the trait report result files, shared by every trait panel.
namespace trait_parsing {

// Sections at headings of one to six "#"; lines before the first heading are dropped.
std::vector<SummarySection> parseMarkdownSections(std::string_view text);
// The text members of every "{...}" JSON object in the text, later ones overwriting earlier.
std::map<std::string, std::string> parseGeneExplanations(std::string_view text);
// UTF-8 text that was read as Latin-1, turned back; anything else unchanged.
std::string fixUtf8Encoding(std::string_view text);
// "histamine_intolerance-risk" -> "Histamine Intolerance Risk".
std::string toDisplayCase(std::string_view text);
// A gene row is kept when its "Overall Gene Activity" is present and not the typical 1.0
// (nor "N/A"); unparsable texts and other kinds are kept.
bool passesActivityFilter(const json::Json& row);

}  // namespace trait_parsing
}  // namespace ov
