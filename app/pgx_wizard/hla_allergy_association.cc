/*
 * Turns the text of the HLA allergy table into a list of associations, one for each row the CSV
 * reader hands over, in file order.
 */
#include "app/pgx_wizard/hla_allergy_association.h"

#include "app/pgx_wizard/pgx_csv_reader.h"
#include "app/pgx_wizard/pgx_record.h"

namespace ov {

HlaAllergyAssociation HlaAllergyAssociation::fromCsvRow(const std::vector<std::string_view>& row,
                                                        const std::vector<std::string>& header) {
  HlaAllergyAssociation a;
  // Columns are looked up by header name, so their order in the file is free. A missing gene or
  // diplotype becomes empty text.
  a.hlaGene = csvValue(row, pgx::columnIndex(header, "hla_gene")).value_or("");
  a.diplotype = csvValue(row, pgx::columnIndex(header, "diplotype")).value_or("");
  a.serotype = csvValue(row, pgx::columnIndex(header, "serotype"));
  a.diseaseSusceptibility = csvValue(row, pgx::columnIndex(header, "disease_susceptibility"));
  a.diseaseProtective = csvValue(row, pgx::columnIndex(header, "disease_protective"));
  return a;
}

HlaAllergyList parseHlaAllergyTable(std::string_view text) {
  HlaAllergyList rows;
  pgx::forEachCsvRow(text, [&](const std::vector<std::string>& header,
                               const std::vector<std::string_view>& fields) {
    // The fields are views that end with this call; the association keeps its own strings.
    rows.push_back(HlaAllergyAssociation::fromCsvRow(fields, header));
  });
  return rows;
}

}  // namespace ov
