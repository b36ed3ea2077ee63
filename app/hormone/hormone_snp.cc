/*
 * Reads one JSON row into a HormoneSnp and turns it into the wording shown to the reader. fromRow
 * takes its texts through get, splits the alleles, and derives genotype, copies and ploidy from
 * the parts. copiesLabel and effectForYou test whether copies is set before they use its value, so
 * a genotype that could not be read is not reported as zero copies.
 */
#include "app/hormone/hormone_snp.h"

#include <vector>

#include "platform/text/ascii_case.h"
#include "platform/text/lower_case_map.h"
#include "platform/text/trim.h"

namespace ov {
namespace {

bool isBaseRun(std::string_view part) {
  if (part.empty())
    return false;
  for (char c : part) {
    if (c != 'A' && c != 'C' && c != 'G' && c != 'T')
      return false;
  }
  return true;
}

}  // namespace

std::string HormoneSnp::get(const json::Json& row, std::initializer_list<std::string_view> keys) {
  if (!row.is_object())
    return "";
  for (std::string_view key : keys) {
    const auto found = row.find(key);
    if (found == row.end() || found->is_null())
      continue;
    const std::string text = json::textOf(*found);
    const std::string_view trimmed = text::trim(text);
    // A blank or "NA" value counts as absent, so a later spelling of the key can still supply the
    // text.
    if (trimmed.empty() || text::asciiUpperCase(trimmed) == "NA")
      continue;
    return std::string(trimmed);
  }
  return "";
}

HormoneSnp HormoneSnp::fromRow(const json::Json& row) {
  HormoneSnp snp;
  const std::string alleles = get(row, {"ALLELES", "Alleles", "Genotype"});
  snp.riskAllele = text::asciiUpperCase(get(row, {"Risk Allele", "risk_allele"}));
  std::vector<std::string> parts;
  if (!alleles.empty()) {
    std::size_t start = 0;
    // The index runs one past the last character so that the end of the text closes the final
    // part: "a|g" gives "A" and "G". A trailing separator leaves an empty part, which makes the
    // whole genotype unreadable.
    for (std::size_t i = 0; i <= alleles.size(); ++i) {
      if (i == alleles.size() || alleles[i] == '|' || alleles[i] == '/') {
        parts.push_back(text::asciiUpperCase(text::trim(alleles.substr(start, i - start))));
        start = i + 1;
      }
    }
  }
  bool readable = !parts.empty();
  for (const std::string& part : parts)
    readable = readable && isBaseRun(part);
  if (readable) {
    for (const std::string& part : parts)
      snp.genotype += (snp.genotype.empty() ? "" : "/") + part;
    // Without a risk allele, copies stays unset even when the genotype is readable. Parts A and G
    // with risk allele G give 1.
    if (!snp.riskAllele.empty()) {
      int copies = 0;
      for (const std::string& part : parts)
        copies += part == snp.riskAllele ? 1 : 0;
      snp.copies = copies;
    }
  }
  snp.ploidy = readable && parts.size() == 1 ? 1 : 2;
  snp.gene = get(row, {"Gene"});
  snp.fullName = get(row, {"Full Gene Name"});
  snp.rsid = get(row, {"rsid", "rsID", "RSID"});
  snp.pathway = get(row, {"Pathway", "pathway"});
  snp.hetEffect = get(row, {"Heterozygous Effect", "Heterozygous effect"});
  snp.homEffect = get(row, {"Homozygous Effect", "Homozygous effect"});
  snp.geneFunction = get(row, {"Gene Function", "Gene Function Description"});
  snp.nonPharma = get(row, {"Non-Pharmaceutical Actions", "Non-Pharma"});
  snp.pharma = get(row, {"Pharmaceutical Options", "Pharma"});
  snp.avoid = get(row, {"Avoid", "Things to Avoid"});
  return snp;
}

std::string HormoneSnp::copiesLabel() const {
  if (!copies)
    return "not read";
  if (*copies == 0)
    return "no copies";
  if (*copies == 1)
    return "1 copy";
  return std::to_string(*copies) + " copies";
}

std::string HormoneSnp::effectForYou() const {
  if (!copies)
    return "Not read in your DNA data.";
  if (*copies == 0)
    return "You don't carry this variant.";
  // One copy at ploidy 2 picks the heterozygous text; one copy at ploidy 1 is not below ploidy and
  // picks the homozygous text. If the chosen text is empty, the other stands in.
  const bool oneOfTwo = *copies < ploidy && *copies < 2;
  const std::string& chosen = oneOfTwo ? hetEffect : homEffect;
  const std::string& other = oneOfTwo ? homEffect : hetEffect;
  return chosen.empty() ? other : chosen;
}

bool HormoneSnp::noEstablishedEffect() const {
  return text::toLowerCase(hetEffect + " " + homEffect).find("no established change") !=
         std::string::npos;
}

}  // namespace ov
