#pragma once

#include <string>
#include <string_view>

namespace ov {

// A Markdown text with its syntax removed by twelve pattern replacements (code becomes a space,
// links their text, emphasis its content, block markers nothing), as the reference detection of
// a Markdown body reads it. Only a copy for detection: the body always shows the Markdown.
std::string stripMarkdown(std::string_view markdown);

}  // namespace ov
