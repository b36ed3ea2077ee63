/*
 * Reads one placed SNP: plain linear searches find a text or a source's row, and two label methods
 * turn the alleles and the variant count into display words.
 */
#include "app/genome_explorer/genome_finding.h"

#include "app/genome_explorer/explorer_text.h"
#include "platform/text/trim.h"

namespace ov {

std::optional<std::string> GenomeFinding::field(
    std::initializer_list<std::string_view> keys) const {
  // A row is tried under every key before the next row is opened, so an earlier source's second
  // key beats a later source's first.
  for (const auto& [source, row] : rows) {
    if (!row.is_object())
      continue;
    for (std::string_view key : keys) {
      auto it = row.find(std::string(key));
      if (it == row.end() || it->is_null())
        continue;
      const std::string value(text::trim(json::textOf(*it)));
      if (!value.empty() && value != "NA" && value != "-")
        return value;
    }
  }
  return std::nullopt;
}

bool GenomeFinding::hasRow(std::string_view sourceId) const {
  return row(sourceId) != nullptr;
}

const json::Json* GenomeFinding::row(std::string_view sourceId) const {
  for (const auto& [source, value] : rows) {
    if (source == sourceId)
      return &value;
  }
  return nullptr;
}

std::string GenomeFinding::genotypeLabel() const {
  if (!alleles)
    return "Not genotyped";
  std::string label;
  for (const std::string& allele : *alleles) {
    if (!label.empty())
      label += "/";
    label += allele;
  }
  return label;
}

std::string GenomeFinding::zygosityLabel() const {
  if (unexpectedPair)
    return "Two different letters on a single copy: likely a reading error in the data";
  // The single-allele cases come first because altCount 1 would otherwise read as heterozygous.
  const bool single = alleles && alleles->size() == 1;
  if (single && altCount == 1)
    return "The variant, on your single copy (hemizygous)";
  if (single && altCount == 0)
    return "Matches the reference on your single copy (hemizygous)";
  if (single && !altCount)
    return "One copy (hemizygous)";
  if (altCount == 0)
    return "Matches the reference genome";
  if (altCount == 1)
    return "One copy of the variant (heterozygous)";
  if (altCount == 2)
    return "Two copies of the variant (homozygous)";
  // Reached only when altCount is empty or outside 0 to 2. The next test dereferences the alleles,
  // so this check must precede it; then A/A gives "Homozygous" and A/G "Heterozygous".
  if (!alleles)
    return "Not genotyped";
  if (alleles->size() == 2 && (*alleles)[0] == (*alleles)[1])
    return "Homozygous";
  return "Heterozygous";
}

}  // namespace ov
