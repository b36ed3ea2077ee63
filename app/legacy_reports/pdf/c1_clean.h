#pragma once

#include <map>
#include <string>
#include <string_view>

namespace ov {

// Texts of legacy reports may hold the control characters U+0080 to U+009F, left over from
// another code page. A panel PDF maps the punctuation among them to printable characters by a
// table of its own and drops the rest.
using C1Table = std::map<char32_t, std::string>;

// Curly quotes (U+0091 to U+0094), dashes (U+0096, U+0097) and the ellipsis (U+0085); the table of
// every panel PDF that has none of its own.
const C1Table& standardC1Table();

// `text` with each U+0080 to U+009F replaced by its entry in `table`, or removed when it has none.
std::string cleanC1(std::string_view text, const C1Table& table = standardC1Table());

}  // namespace ov
