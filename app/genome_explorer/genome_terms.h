#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// One glossary entry of the explorer.
struct GenomeTerm {
  std::string title;
  std::string body;
  std::optional<std::string> anchor;  // on the glossary web page
};

// Term key -> entry.
const std::map<std::string, GenomeTerm, std::less<>>& genomeTerms();
inline const auto& kGenomeTerms = genomeTerms();

// The glossary page address of a term ("https://" host "/glossary.php#" anchor), none without an
// anchor.
std::optional<std::string> glossaryUri(const GenomeTerm& term, std::string_view webSiteHost);

}  // namespace ov
