#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/pgx_wizard/hla_allergy_association.h"

namespace ov {

// The HLA allergy table without widgets: its own sorted copy of the rows (two sortable columns,
// "HLA Gene" and "Diplotype") and the filter.
class PgxHlaTableModel {
 public:
  static constexpr int kGeneColumn = 0;
  static constexpr int kDiplotypeColumn = 1;

  // A different list object than the last one starts afresh (no sort).
  void setAssociations(std::shared_ptr<const HlaAllergyList> rows);
  const HlaAllergyList& associations() const { return *rows_; }

  std::vector<HlaAllergyAssociation> filteredAssociations(const std::string& filterText) const;
  // "12 associations", then " (filtered from N)" while a filter is typed.
  std::pair<std::string, std::string> countLine(const std::string& filterText) const;

  // A header tap on column 0 or 1: ascending first, then reversing.
  void sort(int columnIndex);
  std::optional<int> sortColumnIndex() const { return sortColumnIndex_; }
  bool sortAscending() const { return sortAscending_; }

 private:
  std::shared_ptr<const HlaAllergyList> rows_ = std::make_shared<const HlaAllergyList>();
  HlaAllergyList sorted_;
  std::optional<int> sortColumnIndex_;
  bool sortAscending_ = true;
};

}  // namespace ov
