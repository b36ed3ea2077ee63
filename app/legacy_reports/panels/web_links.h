#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ov {

// Web addresses quoted in report texts: "http://" or "https://" up to the next white space, "<",
// ">" or double quote, without a trailing run of ".", ",", ";" and ")".

// Every address of the texts, each once, in the order first found.
std::vector<std::string> webLinksIn(const std::vector<std::string>& texts);

// The text with every address removed, runs of three or more line feeds made two, trimmed.
std::string textWithoutLinks(std::string_view text);

}  // namespace ov
