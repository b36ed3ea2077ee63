#pragma once

#include <array>
#include <string_view>

namespace ov {

// The share of people (0 to 1) with each genotype of a SNP, genotypes as two upper-case letters
// in alphabetical order. The shares of one SNP add up to 1 within rounding.
struct GenotypeShare {
  std::string_view genotype;
  double share;
};

using GenotypeShares = std::array<GenotypeShare, 3>;

// The built-in population table; none for an rsid it does not hold.
const GenotypeShares* genotypeShares(std::string_view rsid);

}  // namespace ov
