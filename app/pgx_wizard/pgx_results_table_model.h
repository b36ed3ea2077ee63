#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/pgx_wizard/pgx_record.h"
#include "app/pgx_wizard/pgx_wizard_state.h"

namespace ov {

// What a column of the results table shows and sorts by.
enum class PgxColumnKind {
  drug,
  gene,
  phenotype,
  function,
  fdaGuidance,
  adr,
  link,
  rank,
  indication,
  approval,
  ranking,
  disease,
  alertType,
  warning,
  source
};

struct PgxColumn {
  const char* title;
  PgxColumnKind kind;
  bool sortable;
};

// The columns of the path that led to the records.
std::vector<PgxColumn> pgxColumnsForPath(PgxExplorationPath exploration, PgxDrugPath drug);

// The results table without widgets: its own sorted copy of the records, the chosen data sources
// and the filter. A different list object from the screen resets sort and sources.
class PgxResultsTableModel {
 public:
  // Takes the screen's list; a different object than the last one starts afresh.
  void setRecords(std::shared_ptr<const PgxRecordList> records);
  void setPath(PgxExplorationPath exploration, PgxDrugPath drug);

  const std::vector<PgxColumn>& columns() const { return columns_; }
  const PgxRecordList& records() const { return *records_; }
  // Distinct non-empty data sources of all records, by character codes.
  std::vector<std::string> availableDataSources() const;
  const std::set<std::string>& selectedSources() const { return selectedSources_; }
  void selectAllSources();
  void toggleSource(const std::string& source);

  // The sorted records that pass the sources and the filter text.
  PgxRecordList filteredRecords(const std::string& filterText) const;
  // "37 results", then " (filtered from N)" when a filter or a source applies.
  std::pair<std::string, std::string> countLine(const std::string& filterText) const;

  // Sorts by a column of the current set as a header tap does: ascending first, then reversing.
  void sort(int columnIndex);
  // Sorts from code in a given direction.
  void sort(int columnIndex, bool ascending);
  std::optional<int> sortColumnIndex() const { return sortColumnIndex_; }
  bool sortAscending() const { return sortAscending_; }

  // The text a table cell shows ("-" for an absent value; "" for the link cell).
  static std::string cellText(const PgxRecord& record, PgxColumnKind kind);

 private:
  std::shared_ptr<const PgxRecordList> records_ = std::make_shared<const PgxRecordList>();
  PgxRecordList sorted_;
  std::vector<PgxColumn> columns_ = pgxColumnsForPath(PgxExplorationPath::none, PgxDrugPath::none);
  std::optional<int> sortColumnIndex_;
  bool sortAscending_ = true;
  std::set<std::string> selectedSources_;
};

// The alert kind of a record: "ADR + HLA", "ADR", "HLA" or "-".
std::string pgxAlertTypeText(const PgxRecord& record);
// The ADR cell: the note, "HLA Alert" for an HLA warning alone, else "-".
std::string pgxAdrCellText(const PgxRecord& record);

}  // namespace ov
