/*
 * Turns the text of a PGx table into shared, read-only records. parsePgxTable looks up the column
 * positions once, then builds one record per row from views into the text, copying what it keeps.
 * Cell reads go through cellView, so a missing column, an empty cell and "null" all look the same
 * further on. Integers that cannot be read become absent, while a malformed decimal throws and
 * costs the table that one row.
 */
#include "app/pgx_wizard/pgx_record.h"

#include <stdexcept>

#include "app/pgx_wizard/pgx_csv_reader.h"
#include "app/pgx_wizard/pgx_numbers.h"
#include "app/pgx_wizard/pgx_text.h"

namespace ov {
namespace {

// The trimmed cell, or an empty view when the column is missing or the value is empty or "null".
std::string_view cellView(const std::vector<std::string_view>& row, int column) {
  // Covers both a column the header lacks (a negative index) and a row shorter than the header.
  if (column < 0 || static_cast<std::size_t>(column) >= row.size())
    return {};
  const std::string_view value = pgx::trimField(row[static_cast<std::size_t>(column)]);
  if (value.empty() || pgx::lowerCaseEquals(value, "null"))
    return {};
  return value;
}

// Unlike decimalValue, this never rejects the row: a rank of "n/a" simply leaves the ranking
// absent.
std::optional<int> intValue(const std::vector<std::string_view>& row, int column) {
  const std::string_view value = cellView(row, column);
  return value.empty() ? std::nullopt : pgx::parseLenientInt(value);
}

std::optional<double> decimalValue(const std::vector<std::string_view>& row, int column) {
  const std::string_view value = cellView(row, column);
  if (value.empty())
    return std::nullopt;
  // An absent cell has returned by now, so a failure here means text that is present but not a
  // number. The exception is what makes parsePgxTable drop the row.
  const auto number = pgx::parseDecimal(value);
  if (!number)
    throw std::invalid_argument("Invalid number: " + std::string(value));
  return number;
}

}  // namespace

std::optional<std::string> csvValue(const std::vector<std::string_view>& row, int column) {
  const std::string_view value = cellView(row, column);
  if (value.empty())
    return std::nullopt;
  return std::string(value);
}

// A new column needs a member in Columns, a lookup here and a read in fromCsvRow. The header names
// must match what columnIndex compares against.
PgxRecord::Columns::Columns(const std::vector<std::string>& header)
    : drugRx(pgx::columnIndex(header, "drug_rx")),
      geneSymbol(pgx::columnIndex(header, "gene_symbol")),
      dgiRegulatoryApproval(pgx::columnIndex(header, "dgi_regulatory_approval")),
      dgiIndication(pgx::columnIndex(header, "dgi_indication")),
      dgiInteractionScore(pgx::columnIndex(header, "dgi_interaction_score")),
      fdaPhenotype(pgx::columnIndex(header, "fda_phenotype")),
      fdaCommentary(pgx::columnIndex(header, "fda_commentary")),
      phenotypeAnnotationUrl(pgx::columnIndex(header, "phenotype_annotation_url")),
      rxRanking(pgx::columnIndex(header, "rx_ranking")),
      disease(pgx::columnIndex(header, "disease")),
      dataSource(pgx::columnIndex(header, "data_source")),
      diplotype(pgx::columnIndex(header, "diplotype")),
      phenotype(pgx::columnIndex(header, "phenotype")),
      normalActivity(pgx::columnIndex(header, "normal_activity")),
      diseaseId(pgx::columnIndex(header, "disease_id")),
      isHla(pgx::columnIndex(header, "is_hla")),
      hlaRiskAllele(pgx::columnIndex(header, "hla_risk_allele")),
      adr(pgx::columnIndex(header, "adr")),
      hlaPaperLink(pgx::columnIndex(header, "hla_paper_link")),
      researchLink(pgx::columnIndex(header, "research_link")) {}

// Looks up the columns on each call, so it suits single rows; for a whole table, build Columns
// once and use the other overload.
PgxRecord PgxRecord::fromCsvRow(const std::vector<std::string>& row,
                                const std::vector<std::string>& header) {
  return fromCsvRow(std::vector<std::string_view>(row.begin(), row.end()), Columns(header));
}

PgxRecord PgxRecord::fromCsvRow(const std::vector<std::string_view>& row, const Columns& c) {
  PgxRecord r;
  r.drugRx = cellView(row, c.drugRx);
  r.geneSymbol = cellView(row, c.geneSymbol);
  r.dgiRegulatoryApproval = csvValue(row, c.dgiRegulatoryApproval);
  r.dgiIndication = csvValue(row, c.dgiIndication);
  // Called only for its exception: a malformed interaction score rejects the row even though no
  // field stores the score.
  decimalValue(row, c.dgiInteractionScore);  // checked, not kept
  r.fdaPhenotype = csvValue(row, c.fdaPhenotype);
  r.fdaCommentary = csvValue(row, c.fdaCommentary);
  r.phenotypeAnnotationUrl = csvValue(row, c.phenotypeAnnotationUrl);
  r.rxRanking = intValue(row, c.rxRanking);
  r.disease = csvValue(row, c.disease);
  r.dataSource = csvValue(row, c.dataSource);
  r.diplotype = csvValue(row, c.diplotype);
  r.phenotype = csvValue(row, c.phenotype);
  r.normalActivity = decimalValue(row, c.normalActivity);
  r.diseaseId = intValue(row, c.diseaseId);
  const std::string_view hla = cellView(row, c.isHla);
  // The cell is already trimmed; any other text, or no text, counts as false.
  r.isHla = hla == "1" || pgx::lowerCaseEquals(hla, "true");
  r.hlaRiskAllele = csvValue(row, c.hlaRiskAllele);
  r.adr = csvValue(row, c.adr);
  r.hlaPaperLink = csvValue(row, c.hlaPaperLink);
  r.researchLink = csvValue(row, c.researchLink);
  return r;
}

// A cell of "none" in any case means no reaction was noted, although the adr field itself still
// holds that text.
bool PgxRecord::hasAdrAlert() const {
  return adr && !pgx::lowerCaseEquals(*adr, "none");
}

// Returns a reference into the record, so it must not outlive the record. With no link at all the
// answer is hlaPaperLink, which is then empty itself.
const std::optional<std::string>& PgxRecord::link() const {
  if (researchLink)
    return researchLink;
  if (phenotypeAnnotationUrl)
    return phenotypeAnnotationUrl;
  return hlaPaperLink;
}

PgxRecordList parsePgxTable(std::string_view text) {
  PgxRecordList records;
  std::optional<PgxRecord::Columns> columns;
  pgx::forEachCsvRow(text, [&](const std::vector<std::string>& header,
                               const std::vector<std::string_view>& fields) {
    // The header comes with each row, but its positions are looked up only for the first.
    if (!columns)
      columns.emplace(header);
    try {
      records.push_back(std::make_shared<const PgxRecord>(PgxRecord::fromCsvRow(fields, *columns)));
    } catch (const std::invalid_argument&) {
      // A malformed row is skipped; reading goes on.
    }
  });
  return records;
}

}  // namespace ov
