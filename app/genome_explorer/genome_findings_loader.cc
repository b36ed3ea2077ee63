/*
 * Loads the report sources of one genome concurrently and merges their answers into sorted
 * findings. Each source task writes only to its own outcome slot, and a missing, locked or failed
 * report ends as a state there. After all tasks finish, the outcomes are walked in source order
 * and each row goes to the builder of its SNP id. The builders then yield findings, once it is
 * settled whether the person has one X, and the states are recounted from what was really placed.
 */
#include "app/genome_explorer/genome_findings_loader.h"

#include <algorithm>
#include <deque>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "app/genome_explorer/explorer_text.h"
#include "app/genome_explorer/finding_builder.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/when_all.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

// What one source answered, kept until every source has answered.
struct GenomeFindingsLoader::SourceOutcome {
  // Stays empty for a source that is neither owned nor offered as locked; load() then gives it no
  // state in the result.
  std::optional<ReportLoadState> state;
  std::vector<json::Json> rows;       // base-table rows
  std::vector<LegacyReport> reports;  // stored legacy reports that exist
};

namespace {

// The builders of one load, in the order their SNP ids were first met.
class Builders {
 public:
  // The size is only a candidate index: the first id gets 0, the second 1, and a repeated id keeps
  // its stored one. The returned reference survives later additions because a deque's emplace_back
  // does not move existing elements.
  FindingBuilder& at(const std::string& rsid) {
    auto [it, added] = index_.try_emplace(rsid, builders_.size());
    if (added)
      builders_.emplace_back(rsid);
    return builders_[it->second];
  }
  std::deque<FindingBuilder>& all() { return builders_; }

 private:
  std::deque<FindingBuilder> builders_;
  std::unordered_map<std::string, std::size_t> index_;
};

// Prefers "rsid" and turns to "RSID" only when the first is absent or null. An "rsid" that is
// blank gives no id, even if "RSID" holds one.
std::optional<std::string> rowRsid(const json::Json& row) {
  const json::Json* value = nullptr;
  if (auto it = row.find("rsid"); it != row.end() && !it->is_null())
    value = &*it;
  else if (auto upper = row.find("RSID"); upper != row.end() && !upper->is_null())
    value = &*upper;
  if (value == nullptr)
    return std::nullopt;
  std::string rsid(text::trim(json::textOf(*value)));
  if (rsid.empty())
    return std::nullopt;
  return rsid;
}

// Drops every star before trimming, so a space left in front of a star goes too: "rs12 *" becomes
// "rs12", the same builder key a base-table row would use.
std::string legacyRsid(const std::string& raw) {
  std::string rsid;
  for (char c : raw) {
    if (c != '*')
      rsid += c;
  }
  return std::string(text::trim(rsid));
}

std::string errorsText(const std::vector<cloud::GraphQLResponseError>& errors) {
  json::Json list = json::Json::array();
  for (const auto& error : errors)
    list.push_back({{"message", error.message}});
  return json::textOf(list);
}

void failedSource(const GenomeReportSource& source, const std::string& error,
                  std::optional<ReportLoadState>& state) {
  log::debugPrint("Genome Explorer: " + source.id + " failed to load: " + error);
  state = ReportLoadState{&source, ReportAvailability::failed, std::nullopt, 0};
}

}  // namespace

GenomeFindingsLoader::GenomeFindingsLoader(GraphQLQuery query, GenomeReportFiles& files,
                                           GenomePositions& positions)
    : query_(std::move(query)), files_(files), positions_(positions) {}

std::optional<ReportLoadState> GenomeFindingsLoader::accessState(const GenomeReportSource& source,
                                                                 const AccountDetails& details) {
  // Owned but not available gives notForWgs; not owned, lockable and available gives locked. The
  // other two outcomes, readable or simply not offered, both return none, so callers must tell
  // them apart themselves.
  const bool owned = source.owns(details);
  const bool available = source.availableFor(details.account_type().value_or(""));
  if (owned && !available)
    return ReportLoadState{&source, ReportAvailability::notForWgs, std::nullopt, 0};
  if (!owned && source.lockable && available)
    return ReportLoadState{&source, ReportAvailability::locked, std::nullopt, 0};
  return std::nullopt;
}

std::vector<ReportLoadState> GenomeFindingsLoader::countShown(
    const std::vector<GenomeFinding>& findings, std::vector<ReportLoadState> states) {
  // The keys are views into the source ids held in the findings' rows, so the findings must stay
  // unchanged while this map is in use.
  std::unordered_map<std::string_view, int> shown;
  for (const GenomeFinding& finding : findings) {
    for (const auto& [source, row] : finding.rows)
      ++shown[source];
  }
  for (ReportLoadState& state : states) {
    if (state.availability != ReportAvailability::loaded)
      continue;
    // States other than loaded keep their count. A loaded source with no row in any finding gets 0
    // rather than its earlier number, which may include SNPs that yielded no finding.
    auto count = shown.find(state.source->id);
    state.snpCount = count == shown.end() ? 0 : count->second;
  }
  return states;
}

async::Task<std::optional<json::Json>> GenomeFindingsLoader::reportRequest(std::string reportKey) {
  cloud::GraphQLRequest request;
  request.document = kReportRequestQuery;
  request.operationName = "GetReportRequest";
  request.variables = {{"mode", "byReportCustID"}, {"report_custID", reportKey}};
  auto asking = query_(std::move(request));
  const cloud::GraphQLResponse response = co_await asking;
  // Throwing and returning none mean different things to loadRequest: an exception turns the
  // source into failed, while none turns it into notGenerated.
  if (response.hasErrors())
    throw std::runtime_error("report request query failed: " + errorsText(response.errors));
  if (response.data.is_null())
    co_return std::nullopt;
  const json::Json data = json::decodeJsonText(response.data);
  if (!data.is_object() || !data.contains("getReportRequestSecure"))
    co_return std::nullopt;
  const json::Json answer = json::decodeJsonText(data["getReportRequestSecure"]);
  // Only a boolean true counts as found; an absent "found" defaults to null and so means no
  // record.
  if (!answer.is_object() || answer.value("found", json::Json()) != json::Json(true))
    co_return std::nullopt;
  auto record = answer.find("reportRequest");
  if (record == answer.end() || record->is_null())
    co_return std::nullopt;
  json::Json decoded = json::decodeJsonText(*record);
  if (!decoded.is_object())
    throw json::TypeError("The report request is not a JSON object");
  co_return decoded;
}

async::Task<void> GenomeFindingsLoader::loadLegacy(const GenomeReportSource& source,
                                                   const std::string& custID,
                                                   const AccountDetails& details,
                                                   SourceOutcome& outcome) {
  const std::vector<std::string> variants = source.variants(details);
  // The first panel decides for the whole source: if reading it throws, the source fails. A later
  // panel that throws is logged and left out, so with three panels where the second fails, the
  // reports of the first and third remain. A panel with no report is no error in either position.
  bool first = true;
  for (const std::string& panel : source.legacyIds) {
    try {
      auto loading = files_.loadLegacy(custID, panel, variants);
      std::optional<LegacyReport> report = co_await loading;
      if (report)
        outcome.reports.push_back(std::move(*report));
    } catch (const std::exception& error) {
      // Must come first in the handler, so that a cancelled load stops here instead of being
      // logged as a panel that failed.
      async::rethrowIfCancelled();
      if (first)
        throw;
      log::debugPrint("Genome Explorer: " + source.id + " left out " + panel + ": " + error.what());
    }
    first = false;
  }
  outcome.state = ReportLoadState{
      &source,
      outcome.reports.empty() ? ReportAvailability::notGenerated : ReportAvailability::loaded,
      std::nullopt, 0};
}

async::Task<void> GenomeFindingsLoader::loadRequest(const GenomeReportSource& source,
                                                    const std::string& custID,
                                                    SourceOutcome& outcome) {
  // The report key joins source and customer with an underscore: source "abc" and customer "42"
  // ask for "abc_42".
  auto asking = reportRequest(source.id + "_" + custID);
  const std::optional<json::Json> record = co_await asking;
  std::optional<std::string> status;
  std::string baseKey;
  if (record) {
    if (auto it = record->find("status"); it != record->end() && !it->is_null())
      status = json::textOf(*it);
    if (auto it = record->find("baseTableS3Key"); it != record->end() && !it->is_null())
      baseKey = json::textOf(*it);
  }
  // The base-table key decides before the status does. With a key the rows are fetched whatever
  // the status says; without one, "processing" gives inProgress, "failed" gives failed, and any
  // other status, or no record, gives notGenerated.
  if (baseKey.empty()) {
    ReportAvailability availability = ReportAvailability::notGenerated;
    if (record && status == "failed")
      availability = ReportAvailability::failed;
    else if (record && (status == "pending" || status == "restoring" || status == "processing"))
      availability = ReportAvailability::inProgress;
    outcome.state = ReportLoadState{&source, availability, status, 0};
    co_return;
  }
  auto fetching = files_.fetchJsonRows(baseKey);
  std::vector<json::Json> rows = co_await fetching;
  // All rows are checked before any is stored, so one malformed row fails the source as a whole
  // and no part of the table reaches the builders.
  for (const json::Json& row : rows) {
    if (!row.is_object())
      throw json::TypeError("A base-table row is not a JSON object");
  }
  outcome.rows = std::move(rows);
  outcome.state = ReportLoadState{&source, ReportAvailability::loaded, status, 0};
}

async::Task<void> GenomeFindingsLoader::loadSource(const GenomeReportSource& source,
                                                   const std::string& custID,
                                                   const AccountDetails& details,
                                                   SourceOutcome& outcome) {
  const bool readable =
      source.owns(details) && source.availableFor(details.account_type().value_or(""));
  if (!readable) {
    // Not readable means accessState answers notForWgs, locked or none; no request is sent for
    // such a source.
    outcome.state = accessState(source, details);
    co_return;
  }
  // An unknown imputation status is treated like false, since only an explicit true passes. Legacy
  // sources skip this test.
  if (!source.isLegacy() && details.imputed() != true) {
    outcome.state = ReportLoadState{&source, ReportAvailability::needsImputation, std::nullopt, 0};
    co_return;
  }
  try {
    if (source.isLegacy()) {
      auto loading = loadLegacy(source, custID, details, outcome);
      co_await loading;
    } else {
      auto loading = loadRequest(source, custID, outcome);
      co_await loading;
    }
  } catch (const std::exception& error) {
    // Cancellation has to leave this handler as an exception; otherwise it would be recorded as a
    // failed source and the load would carry on.
    async::rethrowIfCancelled();
    // Whatever was gathered before the failure is dropped, so a failed outcome carries no partial
    // data.
    outcome.rows.clear();
    outcome.reports.clear();
    failedSource(source, error.what(), outcome.state);
  }
}

async::Task<GenomeFindingsResult> GenomeFindingsLoader::load(
    std::string custID, AccountDetails details, std::optional<bool> oneX,
    std::shared_ptr<const GenomeReference> reference) {
  const auto& sources = kGenomeReportSources;
  // Sized once up front because the tasks hold references to their slots; growing the vector while
  // they run would leave those references dangling.
  std::vector<SourceOutcome> outcomes(sources.size());
  GenomePositionMap positions;

  std::vector<async::Task<void>> work;
  // Positions are used only when placing legacy findings, so they are loaded only if the account
  // owns a legacy source.
  const bool ownsLegacy = std::any_of(sources.begin(), sources.end(), [&](const auto& source) {
    return source.isLegacy() && source.owns(details);
  });
  if (ownsLegacy) {
    // The lambda captures nothing and takes all it needs as parameters: the closure is gone after
    // this statement, while parameters live in the coroutine's own frame. The map it fills stays
    // in load() until all tasks are awaited.
    work.push_back(
        [](GenomePositions& service, std::string id, GenomePositionMap& out) -> async::Task<void> {
          auto loading = service.load(std::move(id));
          out = co_await loading;
        }(positions_, custID, positions));
  }
  // The tasks refer to custID, details and their outcome, which live in this coroutine's frame, so
  // they must be awaited before load() returns.
  for (std::size_t i = 0; i < sources.size(); ++i)
    work.push_back(loadSource(sources[i], custID, details, outcomes[i]));
  auto all = async::whenAll(std::move(work));
  co_await all;

  Builders builders;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SourceOutcome& outcome = outcomes[i];
    if (!outcome.state || outcome.state->availability != ReportAvailability::loaded)
      continue;
    std::unordered_set<std::string> placed;
    const auto count = [&placed](const std::string& rsid, bool hasPosition) {
      if (hasPosition)
        placed.insert(rsid);
    };
    for (json::Json& row : outcome.rows) {
      std::optional<std::string> rsid = rowRsid(row);
      // The id was copied out of the row beforehand, since the row is moved into the builder here.
      // Rows without an id are passed over.
      if (rsid)
        count(*rsid, builders.at(*rsid).add(sources[i].id, std::move(row), *reference));
    }
    for (const LegacyReport& report : outcome.reports) {
      for (const LegacyFinding& finding : report.allFindings()) {
        const std::string rsid = legacyRsid(finding.rsid);
        if (!rsid.empty())
          count(rsid, builders.at(rsid).addLegacy(sources[i].id, finding, positions, *reference));
      }
    }
    outcome.state->snpCount = static_cast<int>(placed.size());
  }

  // Needs every source's rows in the builders first. One builder with a single call on X settles
  // it as one X for the whole genome; none settles it as two. A value given by the caller is never
  // overridden.
  if (!oneX) {
    oneX = std::any_of(builders.all().begin(), builders.all().end(),
                       [](const FindingBuilder& builder) { return builder.hasSingleOnX(); });
  }
  // Placed findings sorted by (chromosome index, position, first met) through their index, so
  // sorting compares numbers and moves each finding once.
  std::vector<GenomeFinding> built;
  built.reserve(builders.all().size());
  std::vector<std::tuple<int, std::int64_t, std::size_t>> order;
  order.reserve(builders.all().size());
  for (FindingBuilder& builder : builders.all()) {
    // Building consumes the builder, and one that returns nothing is left out of the findings.
    if (std::optional<GenomeFinding> finding = std::move(builder).build(*oneX)) {
      // The index is read before the push, so it names the slot the finding is about to take. It
      // also breaks ties: (3, 500, 0) sorts before (3, 500, 7), which keeps the order the same on
      // every run.
      order.emplace_back(drawnChromosomeIndex(finding->chrom), finding->pos, built.size());
      built.push_back(std::move(*finding));
    }
  }
  std::sort(order.begin(), order.end());
  GenomeFindingsResult result;
  result.findings.reserve(built.size());
  for (const auto& [chromosome, position, index] : order)
    result.findings.push_back(std::move(built[index]));
  std::vector<ReportLoadState> states;
  for (const SourceOutcome& outcome : outcomes) {
    if (outcome.state)
      states.push_back(*outcome.state);
  }
  result.states = countShown(result.findings, std::move(states));
  co_return result;
}

}  // namespace ov
