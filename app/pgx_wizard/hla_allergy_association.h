#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

// One row of the genome's HLA allergy table: the diseases an HLA gene's diplotype makes the
// person more susceptible to, and those it protects against.
struct HlaAllergyAssociation {
  std::string hlaGene;
  std::string diplotype;
  std::optional<std::string> serotype;
  std::optional<std::string> diseaseSusceptibility;
  std::optional<std::string> diseaseProtective;

  static HlaAllergyAssociation fromCsvRow(const std::vector<std::string_view>& row,
                                          const std::vector<std::string>& header);
};

using HlaAllergyList = std::vector<HlaAllergyAssociation>;

HlaAllergyList parseHlaAllergyTable(std::string_view text);

}  // namespace ov
