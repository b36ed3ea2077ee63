/*
 * Holds the shared list of HLA rows and a private copy that carries the sort order. Sorting
 * rearranges the copy alone, and filtering walks it, so filtered rows appear in the sorted order.
 */
#include "app/pgx_wizard/pgx_hla_table_model.h"

#include <algorithm>

#include "app/pgx_wizard/pgx_text.h"

namespace ov {
namespace {

// Expects `q` in lower case already; an absent field matches nothing.
bool matches(const std::optional<std::string>& field, const std::string& q) {
  return field && pgx::contains(pgx::lowerCase(*field), q);
}

}  // namespace

void PgxHlaTableModel::setAssociations(std::shared_ptr<const HlaAllergyList> rows) {
  // Keeps rows_ from ever being null, which associations() and countLine() depend on when they
  // dereference it.
  if (!rows)
    rows = std::make_shared<const HlaAllergyList>();
  // Compares the objects, not their contents: an equal list in a new object still drops the sort.
  if (rows == rows_)
    return;
  rows_ = std::move(rows);
  sorted_ = *rows_;
  sortColumnIndex_.reset();
  sortAscending_ = true;
}

std::vector<HlaAllergyAssociation> PgxHlaTableModel::filteredAssociations(
    const std::string& filterText) const {
  if (filterText.empty())
    return sorted_;
  const std::string q = pgx::lowerCase(filterText);
  std::vector<HlaAllergyAssociation> shown;
  for (const HlaAllergyAssociation& a : sorted_) {
    if (pgx::contains(pgx::lowerCase(a.hlaGene), q) ||
        pgx::contains(pgx::lowerCase(a.diplotype), q) || matches(a.serotype, q) ||
        matches(a.diseaseSusceptibility, q) || matches(a.diseaseProtective, q))
      shown.push_back(a);
  }
  return shown;
}

std::pair<std::string, std::string> PgxHlaTableModel::countLine(
    const std::string& filterText) const {
  const std::string count = pgx::countWith(
      static_cast<long long>(filteredAssociations(filterText).size()), " association");
  if (filterText.empty())
    return {count, ""};
  return {count, " (filtered from " + std::to_string(rows_->size()) + ")"};
}

void PgxHlaTableModel::sort(int columnIndex) {
  if (columnIndex != kGeneColumn && columnIndex != kDiplotypeColumn)
    return;
  // Tapping column 0 twice gives ascending, then descending; a tap on column 1 after that starts
  // ascending again.
  const bool ascending = sortColumnIndex_ == columnIndex ? !sortAscending_ : true;
  const auto key = [columnIndex](const HlaAllergyAssociation& a) -> const std::string& {
    return columnIndex == kGeneColumn ? a.hlaGene : a.diplotype;
  };
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [&](const HlaAllergyAssociation& a, const HlaAllergyAssociation& b) {
                     // Descending swaps the operands and does not negate the result, since a
                     // negated "less" would be true for equal keys, which std::stable_sort does
                     // not allow. Rows with equal keys keep their current order.
                     return ascending ? key(a) < key(b) : key(b) < key(a);
                   });
  sortColumnIndex_ = columnIndex;
  sortAscending_ = ascending;
}

}  // namespace ov
