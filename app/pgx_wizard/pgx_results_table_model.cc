/*
 * Holds the state and text of the results table apart from any widget. setRecords keeps the
 * screen's list and makes a second list of the same record pointers, which sort reorders in place.
 * filteredRecords then walks that sorted list and applies the chosen sources and the filter text
 * on each call, so filtering never loses records or their order. setPath picks the columns, and
 * sort reads its column index against them, so the path must be set before sorting. cellText turns
 * one record and column kind into the shown text.
 */
#include "app/pgx_wizard/pgx_results_table_model.h"

#include <algorithm>

#include "app/pgx_wizard/pgx_text.h"

namespace ov {
namespace {

using K = PgxColumnKind;

// An absent field never matches.
bool matches(const std::optional<std::string>& field, const std::string& q) {
  return field && pgx::contains(pgx::lowerCase(*field), q);
}

std::string orDash(const std::optional<std::string>& value) {
  return value ? *value : std::string("-");
}

// Unranked records get 999, so they come after ranks below that when ascending and before them
// when descending.
int rankKey(const PgxRecord& r) {
  return r.rxRanking.value_or(999);
}

}  // namespace

// The drug path matters only under the drugs exploration; enzymes and alerts ignore it.
// Combinations without a case of their own, including none with none, get the last, general set.
// The position in the returned list is the index that sort expects.
std::vector<PgxColumn> pgxColumnsForPath(PgxExplorationPath exploration, PgxDrugPath drug) {
  using E = PgxExplorationPath;
  if (exploration == E::drugs && drug == PgxDrugPath::searchByName) {
    return {{"Gene", K::gene, true},         {"Phenotype", K::phenotype, false},
            {"Function", K::function, true}, {"FDA Guidance", K::fdaGuidance, false},
            {"ADR", K::adr, false},          {"Link", K::link, false}};
  }
  if (exploration == E::drugs && drug == PgxDrugPath::top250Rx) {
    return {{"Rank", K::rank, true},         {"Drug", K::drug, true},
            {"Gene", K::gene, true},         {"Phenotype", K::phenotype, false},
            {"Function", K::function, true}, {"FDA Guidance", K::fdaGuidance, false},
            {"Link", K::link, false}};
  }
  if (exploration == E::enzymes) {
    return {{"Drug", K::drug, true},          {"Indication", K::indication, false},
            {"Approval", K::approval, false}, {"Ranking", K::ranking, true},
            {"Disease", K::disease, false},   {"Link", K::link, false}};
  }
  if (exploration == E::drugs && drug == PgxDrugPath::searchByCondition) {
    return {{"Drug", K::drug, true},
            {"Gene", K::gene, true},
            {"Phenotype", K::phenotype, false},
            {"Function", K::function, true},
            {"FDA Guidance", K::fdaGuidance, false},
            {"Link", K::link, false}};
  }
  if (exploration == E::alerts) {
    return {{"Drug", K::drug, true},
            {"Gene", K::gene, true},
            {"Alert Type", K::alertType, false},
            {"Warning", K::warning, false},
            {"Source", K::source, false},
            {"Link", K::link, false}};
  }
  return {{"Drug", K::drug, true},
          {"Gene", K::gene, true},
          {"Phenotype", K::phenotype, false},
          {"Function", K::function, false},
          {"Link", K::link, false}};
}

void PgxResultsTableModel::setRecords(std::shared_ptr<const PgxRecordList> records) {
  // A null list becomes a new empty one, so records_ can be dereferenced everywhere without a
  // check.
  if (!records)
    records = std::make_shared<const PgxRecordList>();
  // Compares the list objects, not their contents: passing the same list again keeps the user's
  // sort and sources, while an equal copy resets them.
  if (records == records_)
    return;
  records_ = std::move(records);
  // Copies the shared pointers, not the records. It reads records_ because the parameter has just
  // been moved from.
  sorted_ = *records_;
  sortColumnIndex_.reset();
  sortAscending_ = true;
  selectedSources_.clear();
}

void PgxResultsTableModel::setPath(PgxExplorationPath exploration, PgxDrugPath drug) {
  columns_ = pgxColumnsForPath(exploration, drug);
}

std::vector<std::string> PgxResultsTableModel::availableDataSources() const {
  std::set<std::string> sources;
  // Reads the full list rather than the filtered one, so choosing a source does not remove the
  // others from the choice.
  for (const PgxRecordRef& r : *records_) {
    if (r->dataSource && !r->dataSource->empty())
      sources.insert(*r->dataSource);
  }
  return {sources.begin(), sources.end()};
}

void PgxResultsTableModel::selectAllSources() {
  selectedSources_ = {};
}

void PgxResultsTableModel::toggleSource(const std::string& source) {
  // An empty set stands for all sources. From there, toggling A shows only A, toggling B shows
  // both, and toggling both off again returns to all.
  std::set<std::string> next = selectedSources_;
  if (!next.erase(source))
    next.insert(source);
  selectedSources_ = std::move(next);
}

PgxRecordList PgxResultsTableModel::filteredRecords(const std::string& filterText) const {
  PgxRecordList shown;
  const std::string q = pgx::lowerCase(filterText);
  for (const PgxRecordRef& r : sorted_) {
    // Once any source is chosen, records without a data source are hidden as well.
    if (!selectedSources_.empty() && (!r->dataSource || !selectedSources_.contains(*r->dataSource)))
      continue;
    // A record is dropped only when none of the five fields contains the text. These fields are
    // searched whether or not the current path shows them as columns.
    if (!q.empty() && !pgx::contains(pgx::lowerCase(r->drugRx), q) &&
        !pgx::contains(pgx::lowerCase(r->geneSymbol), q) && !matches(r->phenotype, q) &&
        !matches(r->disease, q) && !matches(r->fdaPhenotype, q))
      continue;
    shown.push_back(r);
  }
  return shown;
}

std::pair<std::string, std::string> PgxResultsTableModel::countLine(
    const std::string& filterText) const {
  const std::string count =
      pgx::countWith(static_cast<long long>(filteredRecords(filterText).size()), " result");
  // The suffix depends on a filter being set, not on its effect. With 12 of 340 records left the
  // parts are "12 results" and " (filtered from 340)"; a filter that hides nothing still gets the
  // suffix.
  if (filterText.empty() && selectedSources_.empty())
    return {count, ""};
  return {count, " (filtered from " + std::to_string(records_->size()) + ")"};
}

void PgxResultsTableModel::sort(int columnIndex) {
  // With no sort yet, the empty optional equals no index, so the first tap sorts ascending. A
  // second tap on that column reverses it, and a different column starts ascending again.
  const bool ascending = sortColumnIndex_ == columnIndex ? !sortAscending_ : true;
  sort(columnIndex, ascending);
}

void PgxResultsTableModel::sort(int columnIndex, bool ascending) {
  // An index outside the current columns leaves both the order and the remembered sort as they
  // were.
  if (columnIndex < 0 || static_cast<std::size_t>(columnIndex) >= columns_.size())
    return;
  const PgxColumnKind kind = columns_[static_cast<std::size_t>(columnIndex)].kind;
  const auto less = [kind](const PgxRecordRef& a, const PgxRecordRef& b) {
    switch (kind) {
      case K::gene:
        return a->geneSymbol < b->geneSymbol;
      case K::function:
        return sortOrder(a->functionLevel()) < sortOrder(b->functionLevel());
      case K::rank:
      case K::ranking:
        return rankKey(*a) < rankKey(*b);
      // Kinds without a case above sort by drug name. The comparison goes by character codes, so
      // capitals come before small letters.
      default:
        return a->drugRx < b->drugRx;
    }
  };
  // Sorting is stable and starts from the current order, so an earlier sort breaks ties: by drug,
  // then by gene, leaves the drugs ordered within each gene. Descending swaps the arguments
  // instead of negating the result, because a negated "less" would be true for equal records,
  // which std::stable_sort does not allow.
  if (ascending)
    std::stable_sort(sorted_.begin(), sorted_.end(), less);
  else
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [&less](const PgxRecordRef& a, const PgxRecordRef& b) { return less(b, a); });
  sortColumnIndex_ = columnIndex;
  sortAscending_ = ascending;
}

std::string pgxAlertTypeText(const PgxRecord& r) {
  if (r.hasAdrAlert() && r.hasHlaWarning())
    return "ADR + HLA";
  if (r.hasAdrAlert())
    return "ADR";
  if (r.hasHlaWarning())
    return "HLA";
  return "-";
}

std::string pgxAdrCellText(const PgxRecord& r) {
  if (r.hasAdrAlert())
    return *r.adr;
  if (r.hasHlaWarning())
    return "HLA Alert";
  return "-";
}

std::string PgxResultsTableModel::cellText(const PgxRecord& r, PgxColumnKind kind) {
  // There is no default case, which lets compilers warn when a new column kind lacks its text; the
  // return after the switch covers values outside the enum.
  switch (kind) {
    case K::drug:
      return r.drugRx;
    case K::gene:
      return r.geneSymbol;
    case K::phenotype:
      return orDash(r.phenotype);
    case K::function:
      return r.functionLevel() == PgxFunctionLevel::unknown ? "-" : r.activityStatus();
    case K::fdaGuidance:
      return orDash(r.fdaPhenotype);
    case K::adr:
      return pgxAdrCellText(r);
    case K::link:
      return "";
    case K::rank:
      // Rank 12 shows as "#12" here but as plain "12" in the ranking column, though both sort by
      // the same key.
      return r.rxRanking ? "#" + std::to_string(*r.rxRanking) : "-";
    case K::indication:
      return orDash(r.dgiIndication);
    case K::approval:
      return orDash(r.dgiRegulatoryApproval);
    case K::ranking:
      return r.rxRanking ? std::to_string(*r.rxRanking) : "-";
    case K::disease:
      return orDash(r.disease);
    case K::alertType:
      return pgxAlertTypeText(r);
    case K::warning:
      // The reaction note wins over the risk allele. An adr of "none" is no alert, so the cell
      // then falls back to the allele or "-".
      if (r.hasAdrAlert())
        return *r.adr;
      return orDash(r.hlaRiskAllele);
    case K::source:
      return orDash(r.dataSource);
  }
  return "-";
}

}  // namespace ov
