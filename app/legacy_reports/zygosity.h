#pragma once

#include <optional>
#include <string_view>

namespace ov {

// Genotype class of a report row. The first three positions are relied on by the panel rules.
enum class Zygosity {
  favorableHom,
  het,
  unfavorableHom,
  favorableHemi,
  unfavorableHemi,
  noCall,
  other,
};

// Copies of the unfavourable allele read from a diploid call: favorableHom 0, het 1,
// unfavorableHom 2; none for every other zygosity.
std::optional<int> diploidCopies(Zygosity zygosity);

// Exact, case-sensitive match of the document text; anything else (or none) is `other`.
Zygosity parseZygosity(std::optional<std::string_view> text);

}  // namespace ov
