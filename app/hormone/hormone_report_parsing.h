#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/trait_reports/trait_parsing.h"

namespace ov::hormone_parsing {

// The gene rows' key, made from the SNP rows' key: every "base_table" becomes
// "recommendations_table", else the first "hormone_" of the last path segment becomes
// "recommendations_table_". None when neither is there (the gene rows are not the SNP rows).
std::optional<std::string> geneRowsKeyOf(std::string_view baseTableKey);

// Sections at "# " and "## " headings (bold asterisks around a heading allowed); the section
// titled "Genetic Hormone Profile Summary" (any case and blanks) is left out.
std::vector<SummarySection> summarySections(std::string_view markdown);

// Gene symbol to explanation: sections under "##" or "###" headings naming one word; a section
// that is a JSON object gives its value under the symbol (else its first value).
std::map<std::string, std::string> geneExplanations(std::string_view text);

}  // namespace ov::hormone_parsing
