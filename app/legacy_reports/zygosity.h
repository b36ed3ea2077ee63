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

// Exact, case-sensitive match of the document text; anything else (or none) is `other`.
Zygosity parseZygosity(std::optional<std::string_view> text);

}  // namespace ov
