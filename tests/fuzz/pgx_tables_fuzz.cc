// The genome's PGx and HLA tables as the report files hold them (CSV with quoted cells, lenient
// numbers), the indexes and summaries built from their records, and the common-alert
// definitions (JSON). Malformed rows are skipped; nothing may escape but the readers' own errors.
#include <algorithm>
#include <string>

#include "app/pgx_wizard/common_pgx_alert.h"
#include "app/pgx_wizard/hla_allergy_association.h"
#include "app/pgx_wizard/pgx_csv_reader.h"
#include "app/pgx_wizard/pgx_indexes.h"
#include "app/pgx_wizard/pgx_numbers.h"
#include "app/pgx_wizard/pgx_record.h"
#include "platform/json/type_error.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = ov::fuzz::textOf(data, size);
  (void)ov::pgx::parseLenientInt(text);
  (void)ov::pgx::parseDecimal(text);
  const std::vector<std::string> cells = ov::pgx::parseCsvLine(text);
  (void)ov::pgx::columnIndex(cells, "drug_rx");
  const ov::PgxRecordList records = ov::parsePgxTable(text);
  const ov::PgxIndexes indexes(records);
  for (const auto& record : records) {
    (void)record->activityStatus();
    (void)record->hasAlert();
    (void)record->link();
    (void)indexes.recordsByDrug(record->drugRx);
    (void)indexes.alertsForDrug(record->drugRx);
    (void)indexes.recordsByGene(record->geneSymbol);
    if (record->disease)
      (void)indexes.alertsForCondition(*record->disease);
  }
  (void)indexes.top250RxDrugs();
  (void)indexes.workingEnzymes();
  (void)indexes.nonWorkingEnzymes();
  (void)indexes.unknownEnzymes();
  const std::string query(text.substr(0, std::min<std::size_t>(text.size(), 8)));
  (void)indexes.searchDrugs(query);
  (void)indexes.searchDiseases(query);
  (void)indexes.searchEnzymes(query);
  (void)ov::parseHlaAllergyTable(text);
  ov::json::Json doc;
  if (ov::fuzz::parseJson(text, doc)) {
    try {
      (void)ov::parseCommonAlerts(doc);
    } catch (const ov::json::TypeError&) {
    }
  }
  return 0;
}
