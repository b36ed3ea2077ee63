/*
 * Downloads a genome's PGx and HLA tables, keeps the parsed result of one genome per table, and
 * matches the common alert definitions against the PGx records. Both loads go through fetchCsv and
 * turn its exceptions into an error kind and a message. loadPgxData has to succeed before
 * getMatchedCommonAlerts can find anything, because the matcher reads the indexes that load
 * builds. The two tables are kept independently, each with the id of the genome it belongs to.
 */
#include "app/pgx_wizard/pgx_data_service.h"

#include <algorithm>
#include <stdexcept>

#include "app/pgx_wizard/pgx_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {
namespace {

const log::Logger kLog{"PgxData"};

// The search resumes behind the inserted id, so an id that itself held the placeholder would not
// be expanded again and the loop ends. With id "42", "reports/{custID}/pgx/pgx_data.csv" becomes
// "reports/42/pgx/pgx_data.csv".
std::string keyFor(std::string keyTemplate, const std::string& custID) {
  static constexpr std::string_view kPlaceholder = "{custID}";
  for (std::size_t at = keyTemplate.find(kPlaceholder); at != std::string::npos;
       at = keyTemplate.find(kPlaceholder, at + custID.size())) {
    keyTemplate.replace(at, kPlaceholder.size(), custID);
  }
  return keyTemplate;
}

// Judges by the message text alone, so the "404" in the error fetchCsv throws is what leads to the
// notFound answer; rewording that error would change the result.
bool isMissingFile(const std::string& failure) {
  return pgx::contains(failure, "404") || pgx::contains(failure, "NoSuchKey");
}

}  // namespace

PgxDataService::PgxDataService(PgxFileSource& files, CommonPgxAlertsService& commonAlerts,
                               std::string supportAddress)
    : files_(files), commonAlerts_(commonAlerts), supportAddress_(std::move(supportAddress)) {}

// The strings are taken by value so that the coroutine owns them while it is suspended.
async::Task<std::string> PgxDataService::fetchCsv(std::string custID, std::string keyTemplate) {
  auto getting = files_.getResponse(keyFor(keyTemplate, custID), custID);
  http::Response response = co_await getting;
  if (response.status == 404)
    throw std::runtime_error("404 - File not found");
  // Success means exactly 200; even another 2xx status ends as an error.
  if (response.status != 200) {
    throw std::runtime_error("HTTP " + std::to_string(response.status) + " - " +
                             response.reasonPhrase);
  }
  co_return response.text();
}

async::Task<PgxDataResult> PgxDataService::loadPgxData(std::string custID) {
  // A failed load does not change these members, so asking again after a failure downloads again.
  if (records_ && recordsCustID_ == custID)
    co_return PgxDataResult{};
  std::string failure;
  try {
    auto fetching = fetchCsv(custID, kPgxKey);
    const std::string text = co_await fetching;
    auto records = std::make_shared<const PgxRecordList>(parsePgxTable(text));
    // The indexes are built before anything is replaced: a throw while parsing or indexing leaves
    // the previous records, indexes and id together as they were.
    indexes_ = std::make_shared<const PgxIndexes>(*records);
    records_ = std::move(records);
    recordsCustID_ = custID;
    co_return PgxDataResult{};
  } catch (const std::exception& e) {
    // Comes before the failure is put into words, so that a cancellation is passed on and not
    // reported as a load error.
    async::rethrowIfCancelled();
    failure = failureText(e);
  }
  if (isMissingFile(failure)) {
    co_return PgxDataResult{
        PgxDataError::notFound,
        "Your PGx data is being prepared. Please contact " + supportAddress_ + " for assistance."};
  }
  co_return PgxDataResult{PgxDataError::loadError, "Failed to load PGx data: " + failure};
}

async::Task<HlaAllergyResult> PgxDataService::loadHlaAllergyData(std::string custID) {
  // Repeated calls hand out the same list object, which PgxHlaTableModel::setAssociations
  // recognises and so keeps the user's sort.
  if (hla_ && hlaCustID_ == custID)
    co_return HlaAllergyResult{hla_, PgxDataError::none, std::nullopt};
  std::string failure;
  try {
    auto fetching = fetchCsv(custID, kHlaKey);
    const std::string text = co_await fetching;
    hla_ = std::make_shared<const HlaAllergyList>(parseHlaAllergyTable(text));
    hlaCustID_ = custID;
    co_return HlaAllergyResult{hla_, PgxDataError::none, std::nullopt};
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = failureText(e);
  }
  // Callers get an empty list on failure, not a null pointer; hla_ keeps what it had.
  auto none = std::make_shared<const HlaAllergyList>();
  if (isMissingFile(failure)) {
    co_return HlaAllergyResult{none, PgxDataError::notFound,
                               "HLA allergy data is not available. Please contact " +
                                   supportAddress_ + " for assistance."};
  }
  co_return HlaAllergyResult{none, PgxDataError::loadError,
                             "Failed to load HLA allergy data: " + failure};
}

bool PgxDataService::isUnknownPhenotype(const std::optional<std::string>& phenotype,
                                        const std::optional<std::string>& diplotype) {
  if (!phenotype)
    return true;
  const std::string p = pgx::lowerCase(*phenotype);
  // For this wording the diplotype alone decides: "Reference/Reference" counts as known, any other
  // or absent diplotype as unknown.
  if (pgx::contains(p, "uncertain susceptibility"))
    return pgx::lowerCase(diplotype.value_or("")) != "reference/reference";
  return pgx::contains(p, "unknown") || pgx::contains(p, "no result");
}

bool PgxDataService::isPatientAffected(const CommonPgxAlertDefinition& definition,
                                       const PgxRecord& record) {
  if (isUnknownPhenotype(record.phenotype, record.diplotype))
    return false;
  // The phenotype has a value here, since an absent one counts as unknown and has already
  // returned. An activity without a phenotype therefore triggers nothing.
  const std::string p = pgx::lowerCase(*record.phenotype);
  for (const std::string& trigger : definition.triggerPhenotypes) {
    // Blank triggers are skipped because an empty text is contained in every phenotype.
    if (!pgx::trimField(trigger).empty() && pgx::contains(p, pgx::lowerCase(trigger)))
      return true;
  }
  if (!record.normalActivity)
    return false;
  // Both bounds are inclusive and either one is enough. With a maximum of 0.5 and no minimum, an
  // activity of 0.5 matches and 0.6 does not.
  if (definition.triggerActivityMax && *record.normalActivity <= *definition.triggerActivityMax)
    return true;
  return definition.triggerActivityMin && *record.normalActivity >= *definition.triggerActivityMin;
}

async::Task<std::vector<MatchedCommonAlert>> PgxDataService::getMatchedCommonAlerts() {
  if (matched_)
    co_return *matched_;
  // This empty answer is not stored in matched_, nor is the one for failed definitions below, so a
  // later call tries again.
  if (!records_)
    co_return std::vector<MatchedCommonAlert>{};
  // Kept alive across the wait: a load for another genome may replace them meanwhile.
  const std::shared_ptr<const PgxIndexes> indexes = indexes_;
  auto loading = commonAlerts_.loadCommonAlerts(recordsCustID_);
  CommonAlertsResult definitions = co_await loading;
  if (definitions.error)
    co_return std::vector<MatchedCommonAlert>{};
  std::vector<MatchedCommonAlert> matched;
  for (const CommonPgxAlertDefinition& definition : definitions.alerts) {
    const auto& triggers = definition.triggerPhenotypes;
    if (std::any_of(triggers.begin(), triggers.end(),
                    [](const std::string& t) { return pgx::trimField(t).empty(); })) {
      kLog.print("Common alert \"" + definition.id + "\" (" + definition.gene + " - " +
                 definition.drug + ") has an empty trigger phenotype; it matches nothing");
    }
    const PgxRecordList& records = indexes->recordsByGene(definition.gene);
    if (records.empty())
      continue;
    // One record speaks for the gene: the first with a phenotype or an activity, else the first of
    // all.
    const auto telling = std::find_if(records.begin(), records.end(), [](const PgxRecordRef& r) {
      return r->phenotype.has_value() || r->normalActivity.has_value();
    });
    const PgxRecord& record = telling != records.end() ? **telling : *records.front();
    if (isPatientAffected(definition, record))
      matched.push_back({definition, record.phenotype.value_or("Unknown"), record.diplotype});
  }
  std::vector<std::pair<std::string, MatchedCommonAlert>> keyed;
  for (MatchedCommonAlert& m : matched)
    keyed.emplace_back(pgx::lowerCase(m.definition.drug), std::move(m));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const int la = a.second.definition.severityLevel();
    const int lb = b.second.definition.severityLevel();
    // Higher severity first, then drug name without regard to case: levels 1 "b", 3 "z" and 3 "A"
    // come out as "A", "z", "b".
    return la != lb ? la > lb : a.first < b.first;
  });
  matched.clear();
  for (auto& [key, m] : keyed)
    matched.push_back(std::move(m));
  matched_ = matched;
  co_return matched;
}

}  // namespace ov
