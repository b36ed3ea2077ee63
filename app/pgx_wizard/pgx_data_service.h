#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/pgx_wizard/common_pgx_alerts_service.h"
#include "app/pgx_wizard/hla_allergy_association.h"
#include "app/pgx_wizard/pgx_file_source.h"
#include "app/pgx_wizard/pgx_indexes.h"
#include "platform/async/task.h"

namespace ov {

enum class PgxDataError { notFound, loadError, none };

struct PgxDataResult {
  PgxDataError error = PgxDataError::none;
  std::optional<std::string> message;
};

struct HlaAllergyResult {
  std::shared_ptr<const HlaAllergyList> associations;
  PgxDataError error = PgxDataError::none;
  std::optional<std::string> message;
};

// One open wizard's data: the genome's PGx table (fetched once per genome) with its indexes, the
// HLA allergy table (fetched when asked for) and the common alerts that apply to the genome.
// Loads never fail outward: they answer an error kind and a message for the user.
class PgxDataService {
 public:
  static constexpr const char* kPgxKey = "reports/{custID}/pgx/pgx_data.csv";
  static constexpr const char* kHlaKey = "reports/{custID}/pgx/hla_allergy_associations.csv";

  PgxDataService(PgxFileSource& files, CommonPgxAlertsService& commonAlerts,
                 std::string supportAddress);

  async::Task<PgxDataResult> loadPgxData(std::string custID);
  async::Task<HlaAllergyResult> loadHlaAllergyData(std::string custID);
  // The common alerts that apply to the loaded genome, strongest first; empty when nothing can
  // be matched. Worked out once per service.
  async::Task<std::vector<MatchedCommonAlert>> getMatchedCommonAlerts();

  bool isLoaded() const { return records_ != nullptr; }
  std::size_t recordCount() const { return records_ ? records_->size() : 0; }
  // The indexes and queries of the loaded table (empty before a successful load).
  const PgxIndexes& indexes() const { return *indexes_; }

  // Whether the definition applies to a record of its gene (the trigger words first, then the
  // activity bounds). An empty trigger word matches nothing.
  static bool isPatientAffected(const CommonPgxAlertDefinition& definition,
                                const PgxRecord& record);
  static bool isUnknownPhenotype(const std::optional<std::string>& phenotype,
                                 const std::optional<std::string>& diplotype);

 private:
  async::Task<std::string> fetchCsv(std::string custID, std::string keyTemplate);

  PgxFileSource& files_;
  CommonPgxAlertsService& commonAlerts_;
  std::string supportAddress_;
  std::shared_ptr<const PgxRecordList> records_;
  std::string recordsCustID_;
  std::shared_ptr<const PgxIndexes> indexes_ = std::make_shared<const PgxIndexes>();
  std::shared_ptr<const HlaAllergyList> hla_;
  std::string hlaCustID_;
  std::optional<std::vector<MatchedCommonAlert>> matched_;
};

}  // namespace ov
