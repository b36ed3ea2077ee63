#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/pgx_wizard/pgx_function_level.h"

namespace ov {

// One row of the genome's PGx table: a drug-gene pairing with the genome's diplotype, phenotype
// and activity. Optional texts are absent, never empty, when the cell was empty or "null".
struct PgxRecord {
  std::string drugRx;
  std::string geneSymbol;
  std::optional<std::string> dgiRegulatoryApproval;
  std::optional<std::string> dgiIndication;
  std::optional<std::string> fdaPhenotype;
  std::optional<std::string> fdaCommentary;
  std::optional<std::string> phenotypeAnnotationUrl;
  std::optional<int> rxRanking;
  std::optional<std::string> disease;
  std::optional<std::string> dataSource;
  std::optional<std::string> diplotype;
  std::optional<std::string> phenotype;
  std::optional<double> normalActivity;
  std::optional<int> diseaseId;
  bool isHla = false;
  std::optional<std::string> hlaRiskAllele;
  std::optional<std::string> adr;
  std::optional<std::string> hlaPaperLink;
  std::optional<std::string> researchLink;

  // Column positions of a header row, found once per table.
  struct Columns;

  // Throws std::invalid_argument on a malformed decimal number.
  static PgxRecord fromCsvRow(const std::vector<std::string>& row,
                              const std::vector<std::string>& header);
  static PgxRecord fromCsvRow(const std::vector<std::string_view>& row, const Columns& columns);

  bool hasAdrAlert() const;
  bool hasHlaWarning() const { return isHla && hlaRiskAllele.has_value(); }
  bool hasAlert() const { return hasAdrAlert() || hasHlaWarning(); }
  PgxFunctionLevel functionLevel() const { return pgxFunctionLevel(normalActivity, phenotype); }
  const char* activityStatus() const { return label(functionLevel()); }
  // The record's source address: the research link, else the phenotype annotation, else the
  // HLA study.
  const std::optional<std::string>& link() const;
};

struct PgxRecord::Columns {
  explicit Columns(const std::vector<std::string>& header);
  int drugRx, geneSymbol, dgiRegulatoryApproval, dgiIndication, dgiInteractionScore, fdaPhenotype,
      fdaCommentary, phenotypeAnnotationUrl, rxRanking, disease, dataSource, diplotype, phenotype,
      normalActivity, diseaseId, isHla, hlaRiskAllele, adr, hlaPaperLink, researchLink;
};

// The records of a table are shared between the service's indexes and the views that show them.
using PgxRecordRef = std::shared_ptr<const PgxRecord>;
using PgxRecordList = std::vector<PgxRecordRef>;

// Reads the PGx table; malformed rows are skipped one by one.
PgxRecordList parsePgxTable(std::string_view text);

// A trimmed cell of a row, or none when the column is missing or the value is empty or "null".
std::optional<std::string> csvValue(const std::vector<std::string_view>& row, int column);

}  // namespace ov
