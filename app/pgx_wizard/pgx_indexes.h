#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/pgx_wizard/alert_drug_summary.h"
#include "app/pgx_wizard/enzyme_summary.h"
#include "app/pgx_wizard/pgx_options.h"
#include "app/pgx_wizard/pgx_record.h"

namespace ov {

// Records grouped under lower-case keys, the keys in order of first appearance.
class PgxRecordIndex {
 public:
  void add(const std::string& key, const PgxRecordRef& record);
  // The records under the key, or an empty list.
  const PgxRecordList& at(const std::string& key) const;
  const std::vector<std::string>& keys() const { return keys_; }

 private:
  std::vector<std::string> keys_;
  std::unordered_map<std::string, PgxRecordList> entries_;
};

// Everything the wizard asks of one genome's table, built once from its records: indexes by
// drug, gene and condition, the selectors' options and the enzyme and alert summaries.
class PgxIndexes {
 public:
  PgxIndexes() = default;
  explicit PgxIndexes(const PgxRecordList& records);

  const PgxRecordIndex& drugs() const { return drugs_; }
  const PgxRecordIndex& genes() const { return genes_; }
  const PgxRecordIndex& conditions() const { return conditions_; }

  const std::vector<DrugOption>& drugOptions() const { return drugOptions_; }
  const std::vector<DiseaseOption>& diseaseOptions() const { return diseaseOptions_; }
  const std::vector<EnzymeSummary>& enzymeSummaries() const { return enzymeSummaries_; }
  const std::vector<AlertDrugSummary>& alertDrugSummaries() const { return alertDrugSummaries_; }

  // Options whose lower-case name (gene, for enzymes) contains the lower-case query; an empty
  // query answers all, in their stored order.
  std::vector<DrugOption> searchDrugs(std::string_view query) const;
  std::vector<DiseaseOption> searchDiseases(std::string_view query) const;
  std::vector<EnzymeSummary> searchEnzymes(std::string_view query) const;

  // The records of a drug, gene or condition, by its name in any case.
  const PgxRecordList& recordsByDrug(std::string_view drug) const;
  const PgxRecordList& recordsByGene(std::string_view gene) const;
  const PgxRecordList& recordsByDisease(std::string_view disease) const;
  PgxRecordList alertsForDrug(std::string_view drug) const;
  PgxRecordList alertsForCondition(std::string_view condition) const;
  // One entry per row ranked 250 or better, by rank.
  PgxRecordList top250RxDrugs() const;

  std::vector<EnzymeSummary> workingEnzymes() const;
  std::vector<EnzymeSummary> nonWorkingEnzymes() const;
  std::vector<EnzymeSummary> unknownEnzymes() const;

 private:
  void buildEnzymeSummaries();
  void buildAlertDrugSummaries();

  PgxRecordList records_;
  PgxRecordIndex drugs_;
  PgxRecordIndex genes_;
  PgxRecordIndex conditions_;
  std::vector<DrugOption> drugOptions_;
  std::vector<DiseaseOption> diseaseOptions_;
  std::vector<EnzymeSummary> enzymeSummaries_;
  std::vector<AlertDrugSummary> alertDrugSummaries_;
};

}  // namespace ov
