#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

using Alleles = std::vector<std::string>;

// Letters turned to the reference strand.
struct StrandCall {
  Alleles letters;
  bool flipped = false;

  bool operator==(const StrandCall&) const = default;
};

// Two letters ("A/G", "A|G", "AG"; pieces of several letters such as "AT/A" stand), or none.
std::optional<Alleles> parseAlleles(std::optional<std::string_view> text);
// A single A, C, G or T gives a one-letter call; anything else as parseAlleles.
std::optional<Alleles> parseLegacyGenotype(std::string_view text);
// The symbol a gene text names: its first piece, or the symbol an alias stands for.
std::string canonicalGene(std::string_view geneText);
// The alias target of an upper-cased name, or none.
std::optional<std::string_view> geneAlias(std::string_view upperName);
std::optional<StrandCall> referenceStrandCall(const std::optional<Alleles>& letters,
                                              const std::optional<std::string>& ref,
                                              const std::vector<std::string>& alts, bool trusted);
// GRCh38 pseudoautosomal regions of X and Y (inclusive bounds).
bool inPseudoautosomal(std::string_view chrom, std::int64_t pos);
// "male"/"m" -> one X, "female"/"f" -> two, anything else unknown.
std::optional<bool> oneXFromSex(std::optional<std::string_view> sex);

}  // namespace ov
