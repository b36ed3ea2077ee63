/*
 * Drives one report request from the opening of its screen to the loaded result. start() looks up
 * the stored active entry and then reads the server's status; create() first asks the server for
 * an existing request and sends a new one only if that one is neither running nor kept; refresh()
 * repeats the status read and tells the outcome. The steps share state_ and announce its changes
 * through changed(), while texts for the user go out through say(). A completed report may lead
 * from the status read back into generation when its table lacks a category column. Catch blocks
 * call rethrowIfCancelled() first, so that a cancelled step ends there instead of changing state
 * or showing an error.
 */
#include "app/trait_reports/report_request_controller.h"

#include <utility>

#include "app/trait_reports/report_request_documents.h"
#include "app/trait_reports/trait_text.h"
#include "platform/async/clock.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/iso_date_time.h"

namespace ov {
namespace {

constexpr const char* kRecommendationsKey = "recommendationsTableS3Key";
constexpr const char* kBaseTableKey = "baseTableS3Key";
// Tried in this order, and the first usable field wins. keysOf() decides what is usable: one
// reading skips values that are not text, another takes the first that is not null.
constexpr const char* kBreakdownFields[] = {"categoryBreakdownS3Key", "categoryBreakdownS3Url",
                                            "categoryBreakdownUrl", "categoryBreakdown"};

void print(const std::string& line) {
  log::debugPrint(line);
}

// A field that is null counts as absent, the same as one that is not there.
bool present(const json::Json& record, const char* field) {
  const auto found = record.find(field);
  return found != record.end() && !found->is_null();
}

std::optional<std::string> textForm(const json::Json& record, const char* field) {
  if (!present(record, field))
    return std::nullopt;
  return json::textOf(record.at(field));
}

// A key that must be text when present.
std::optional<std::string> textOnly(const json::Json& record, const char* field) {
  if (!present(record, field))
    return std::nullopt;
  // A value of the wrong type throws instead of passing as missing. keysOf() is called inside its
  // callers' try blocks, so this surfaces as their error message.
  const json::Json& value = record.at(field);
  if (!value.is_string())
    throw std::runtime_error(std::string(field) + " is not text");
  return value.get<std::string>();
}

std::optional<std::string> statusOf(const json::Json& record) {
  return textForm(record, "status");
}

// statusText() has a wording for each of these three, with "processing" as its fallback. A status
// added here needs a text there too.
bool isRunning(const std::string& status) {
  return status == "pending" || status == "restoring" || status == "processing";
}

// The table the completed steps download: the record's recommendations key, else its base key
// (only the base key when the panel derives its tables from it).
std::optional<std::string> dataKeyOf(const json::Json& record,
                                     ReportRequestPolicy::KeyReading how) {
  if (how != ReportRequestPolicy::KeyReading::textOnlyWithPathwayData) {
    if (auto key = textForm(record, kRecommendationsKey))
      return key;
  }
  return textForm(record, kBaseTableKey);
}

// "2026-12-15T16:07:09.120" in local time.
std::string localTimestamp(std::chrono::system_clock::time_point now) {
  const auto micros = std::chrono::time_point_cast<std::chrono::microseconds>(now);
  return text::formatIsoDateTime(text::DateTime{text::Instant(micros.time_since_epoch()), false});
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again without end. `from` must not be empty, since an empty text matches at every position and
// the loop would not finish.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

}  // namespace

// log_ is built from policy_ because the parameter has been moved from by then. This needs policy_
// to stay declared before log_ in the class.
ReportRequestController::ReportRequestController(ReportRequestPolicy policy, std::string custID,
                                                 TraitReportBackend& backend,
                                                 ActiveReports& activeReports,
                                                 ReportResultLoader* results)
    : policy_(std::move(policy)),
      custID_(std::move(custID)),
      backend_(backend),
      activeReports_(activeReports),
      results_(results),
      log_(policy_.reportType) {}

// Cancelling in the body ends the waiting steps while state_, the signals and the references they
// use still exist.
ReportRequestController::~ReportRequestController() {
  scope_.cancelAll();
}

std::string ReportRequestController::reportKey() const {
  return reportKeyOf(policy_.reportType, custID_);
}

// A status that has not been read yet compares unequal to both texts, so it gives false.
bool ReportRequestController::showsReport() const {
  return state_.reportStatus == kCompleted || state_.reportStatus == kNotOverwritten;
}

// busy alone does not tell, because a plain status read sets it as well. The key is set by a
// stored entry found at the opening, by a successful creation, or by a create() that met a running
// request.
bool ReportRequestController::inProgressHere() const {
  return state_.busy && state_.activeReportCustID == reportKey();
}

// Waiting for the opening fetch keeps the user from starting a request before the first status
// read has ended.
bool ReportRequestController::mayCreate() const {
  return !showsReport() && !inProgressHere() && !state_.openingFetch;
}

void ReportRequestController::start() {
  scope_.spawn(initPreferences());
}

void ReportRequestController::create() {
  scope_.spawn(initiateReportGeneration());
}

void ReportRequestController::refresh() {
  scope_.spawn(refreshReport());
}

async::Task<void> ReportRequestController::initPreferences() {
  auto checking = checkActiveReport();
  co_await checking;
  if (policy_.earlierGenerationType) {
    auto looking = checkForV1Report();
    co_await looking;
  }
}

// Ends the loading picture after the local look-up, then reads the server's status whether or not
// an entry was found. fetchReportStatus() handles its own errors, so openingFetch is cleared after
// a failed read too and the create button is not blocked for good.
async::Task<void> ReportRequestController::checkActiveReport() {
  const std::string key = reportKey();
  try {
    auto finding = activeReports_.find(key);
    const std::optional<json::Json> entry = co_await finding;
    if (entry) {
      state_.activeReportCustID = key;
      // fetchReportStatus() remembers this value: on a quiet panel a failed read then leaves the
      // request shown as running.
      state_.busy = true;
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    // Another screen's unreadable list is no reason to lose it: read as no entry.
    print(std::string("Error reading active reports: ") + e.what());
  }
  state_.checkingActive = false;
  changed();
  auto fetching = fetchReportStatus(key);
  co_await fetching;
  state_.openingFetch = false;
  changed();
}

// Needs policy_.earlierGenerationType to be set; initPreferences() checks that before calling.
// Errors are logged but not shown, as the user did not ask for this look-up.
async::Task<void> ReportRequestController::checkForV1Report() {
  const std::string key = reportKeyOf(*policy_.earlierGenerationType, custID_);
  print("Checking for V1 report with report_custID: " + key);
  try {
    auto asking = backend_.getReportRequest(key);
    const TraitReportBackend::Answer answer = co_await asking;
    if (answer.hasErrors()) {
      print("Errors checking V1 report: " + answer.errors.dump());
      co_return;
    }
    const std::optional<json::Json> record = readReportRequest(answer.data);
    if (!record) {
      print("No V1 report found");
      co_return;
    }
    const std::string status = statusOf(*record).value_or("");
    // A request of the earlier generation that is still running does not count, so hasV1Report
    // stays false for it.
    if (status == kCompleted || status == "failed") {
      state_.hasV1Report = true;
      print("V1 report found with status: " + status);
      changed();
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error checking for V1 report: ") + e.what());
  }
}

// Reads the result keys the way the policy asks. `derivedBase` is an output: it is emptied first
// and filled only when the base key is worked out from the recommendations key, so that
// checkCategories() can use the same one.
ReportResultKeys ReportRequestController::keysOf(const json::Json& record,
                                                 std::optional<std::string>& derivedBase) const {
  ReportResultKeys keys;
  derivedBase.reset();
  switch (policy_.keyReading) {
    case ReportRequestPolicy::KeyReading::none:
      return keys;
    case ReportRequestPolicy::KeyReading::textOnly: {
      keys.explanation = textOnly(record, "explanationS3Key");
      keys.baseTable = textOnly(record, kBaseTableKey);
      keys.holisticSummary = textOnly(record, "holisticSummaryS3Key");
      for (const char* field : kBreakdownFields) {
        // Unlike the three keys above, a breakdown field that is not text is passed over and the
        // next name is tried, with no exception.
        if (present(record, field) && record.at(field).is_string()) {
          keys.categoryBreakdown = record.at(field).get<std::string>();
          break;
        }
      }
      return keys;
    }
    case ReportRequestPolicy::KeyReading::textOnlyWithPathwayData: {
      keys.explanation = textOnly(record, "explanationS3Key");
      keys.baseTable = textOnly(record, kBaseTableKey);
      keys.holisticSummary = textOnly(record, "holisticSummaryS3Key");
      keys.categoryBreakdown = textOnly(record, "categoryBreakdownS3Key");
      keys.pathwayData = textOnly(record, "pathwayDataS3Key");
      return keys;
    }
    case ReportRequestPolicy::KeyReading::textFormWithDerivedBase: {
      keys.explanation = textForm(record, "explanationS3Key");
      keys.holisticSummary = textForm(record, "holisticSummaryS3Key");
      for (const char* field : kBreakdownFields) {
        if (present(record, field)) {
          keys.categoryBreakdown = textForm(record, field);
          break;
        }
      }
      keys.baseTable = textForm(record, kBaseTableKey);
      // With a reportType of "histamine", a recommendations key "a/recommendations_table_7.json"
      // gives the base key "a/histamine_7.json". A key without that part comes through unchanged.
      if ((!keys.baseTable || trait_text::isBlank(*keys.baseTable)) &&
          present(record, kRecommendationsKey)) {
        derivedBase = replaceAll(*textForm(record, kRecommendationsKey), "recommendations_table_",
                                 policy_.reportType + "_");
        print("Derived baseTableS3Key from recommendations key: " + *derivedBase);
        keys.baseTable = derivedBase;
      }
      return keys;
    }
  }
  return keys;
}

// Reads the request from the server and brings state_, the result keys and the stored entry in
// line with it. Quiet panels show no message about the read itself and get their earlier busy
// value back when it fails; the others show a message and end up not busy.
async::Task<void> ReportRequestController::fetchReportStatus(std::string key) {
  const bool wasBusy = state_.busy;
  const bool quiet = policy_.quietStatusRead;
  state_.busy = true;
  changed();
  print("Fetching ReportRequest for report_custID: " + key);
  try {
    auto asking = backend_.getReportRequest(key);
    const TraitReportBackend::Answer answer = co_await asking;
    if (answer.hasErrors()) {
      print("Errors fetching ReportRequest: " + answer.errors.dump());
      if (!quiet)
        sayFor4s(panel(" report status").insert(0, "Error fetching "));
      state_.busy = quiet && wasBusy;
      changed();
      co_return;
    }
    const std::optional<json::Json> record = readReportRequest(answer.data);
    if (!record) {
      // The server knows no such request, so a stored entry is stale; left in place, it would mark
      // the request as running at the next opening. The screen is told before the wait for the
      // store.
      state_.busy = false;
      state_.activeReportCustID.reset();
      changed();
      auto clearing = activeReports_.clear(key);
      co_await clearing;
      co_return;
    }
    std::optional<std::string> derivedBase;
    // The keys are read before the new status is stored, so a key of the wrong type leaves
    // reportStatus as it was.
    const ReportResultKeys keys = keysOf(*record, derivedBase);
    // Kept for tellUnreadable(), which puts it back if the report turns out to be completed but
    // its table cannot be read.
    const std::optional<std::string> previousStatus = state_.reportStatus;
    const std::string status = statusOf(*record).value_or("");
    state_.reportStatus = status;
    if (results_ != nullptr)
      results_->setKeys(keys);
    print("Fetched ReportRequest status: " + status);
    print("Resolved categoryBreakdown key: " + keys.categoryBreakdown.value_or("NULL"));
    changed();
    if (isRunning(status)) {
      if (!quiet)
        sayFor4s(statusText(status));
      state_.busy = true;
    } else if (status == kCompleted) {
      // The record is passed by reference into the coroutine; it stays valid because this frame
      // holds it until the task has ended.
      auto completing = completedSteps(*record, key, derivedBase, previousStatus);
      co_await completing;
    } else if (status == "failed") {
      if (!quiet)
        sayFor4s(panel(" report generation failed"));
      state_.busy = false;
      state_.activeReportCustID.reset();
      changed();
      auto clearing = activeReports_.clear(key);
      co_await clearing;
    } else {
      print("Report status without action for report_custID: " + key + ": " + status);
    }
    changed();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    if (quiet) {
      print(std::string("Error fetching report status: ") + e.what());
      state_.busy = wasBusy;
    } else {
      print("Error fetching " + policy_.panelWord + " report status: " + e.what());
      sayFor4s("Error fetching " + policy_.panelWord + " report status");
      state_.busy = false;
    }
    changed();
  }
}

// Sorts an existing report by its table. `missing` makes the callers generate a new report, while
// `unreadable` only leads to a message, so a failed download does not set off a new request.
async::Task<ReportRequestController::CategoryCheck> ReportRequestController::checkCategories(
    const json::Json& record, std::optional<std::string> derivedBase) {
  const std::optional<std::string> baseKey =
      present(record, kBaseTableKey) ? textForm(record, kBaseTableKey) : derivedBase;
  // Without a key there is no table to trust: the report must be made again.
  if (!baseKey || trait_text::isBlank(*baseKey))
    co_return CategoryCheck::missing;
  std::vector<json::Json> rows;
  try {
    auto fetching = backend_.fetchJsonRows(*baseKey);
    rows = co_await fetching;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error checking Category in existing report: ") + e.what());
    co_return CategoryCheck::unreadable;
  }
  if (rows.empty() || !rows.front().is_object())
    co_return CategoryCheck::missing;
  // Just the first row is looked at, so the table counts as having categories if that row has one
  // of these columns, even with an empty value.
  const json::Json& first = rows.front();
  for (const char* column : {"Category", "category", "Gene Category"}) {
    if (first.contains(column))
      co_return CategoryCheck::present;
  }
  co_return CategoryCheck::missing;
}

// Undoes the status the caller has set meanwhile. After a create(), "Initiating..." goes back to
// what was there before, so the screen does not claim a completed report it could not read.
void ReportRequestController::tellUnreadable(std::optional<std::string> previousStatus) {
  state_.reportStatus = std::move(previousStatus);
  state_.busy = false;
  changed();
  ReportMessage message = ReportMessage::forSeconds(
      "Could not read the existing " + policy_.panelWord + " report. Please try again.", 8);
  message.actionLabel = "Try again";
  // Trying again reads the status anew and does not go through create(). The action holds `this`,
  // so it may run only while the controller lives.
  message.action = [this] { refresh(); };
  say(std::move(message));
}

// Does nothing, and leaves busy alone, when there is no key or no loader. If the download throws,
// busy is still set here and the caller's catch block deals with it.
async::Task<void> ReportRequestController::loadTable(const json::Json& record) {
  const std::optional<std::string> dataKey = dataKeyOf(record, policy_.keyReading);
  if (!dataKey || results_ == nullptr)
    co_return;
  state_.busy = true;
  changed();
  auto loading = results_->fetchTable(*dataKey);
  co_await loading;
  state_.busy = false;
  changed();
}

// A completed report the user keeps: its table and what else the panel shows.
async::Task<void> ReportRequestController::loadExisting(const json::Json& record) {
  auto loading = loadTable(record);
  co_await loading;
  if (policy_.loadsExtras && results_ != nullptr) {
    auto extras = results_->fetchExtras();
    co_await extras;
  }
}

// Runs after a status read found the report completed: it checks the categories if the policy asks
// for that, loads the table and extras, and then forgets the request as active.
async::Task<void> ReportRequestController::completedSteps(const json::Json& record, std::string key,
                                                          std::optional<std::string> derivedBase,
                                                          std::optional<std::string> previous) {
  if (policy_.existingCompleted == ReportRequestPolicy::ExistingCompleted::checkCategories) {
    print("Report completed, checking for Category data...");
    auto checking = checkCategories(record, derivedBase);
    const CategoryCheck check = co_await checking;
    if (check == CategoryCheck::unreadable) {
      tellUnreadable(previous);
      co_return;
    }
    if (check == CategoryCheck::missing) {
      print("Existing V2 report is missing Category data. Regenerating...");
      sayFor4s("Existing report is missing Category data. Regenerating...");
      // The entry is cleared before the new generation, which saves one under the same key;
      // clearing it afterwards would remove the new one.
      auto clearing = activeReports_.clear(key);
      co_await clearing;
      // initiateReportGeneration() asks the server again and repeats the category check, so its
      // own verdict decides whether a request is sent. It does not call back into these steps, so
      // this cannot go round in circles.
      auto initiating = initiateReportGeneration();
      co_await initiating;
      // Leaving here matters: the clean-up at the end would reset the busy flag and key that the
      // new request has just set.
      co_return;
    }
    print("Report has Category data, fetching report for report_custID: " + key);
  } else {
    print("Report completed, fetching data for report_custID: " + key);
  }
  if (!dataKeyOf(record, policy_.keyReading)) {
    if (!policy_.quietStatusRead)
      sayFor4s(panel(" report completed but no report URL available"));
  } else {
    auto loading = loadTable(record);
    co_await loading;
    if (!policy_.quietStatusRead)
      sayFor4s(panel(" report is completed and ready to view."));
  }
  if (policy_.loadsExtras && results_ != nullptr) {
    auto extras = results_->fetchExtras();
    co_await extras;
  }
  // The request no longer runs, so its key and stored entry go as well, and the next opening
  // starts without a running mark.
  state_.busy = false;
  state_.activeReportCustID.reset();
  changed();
  auto clearing = activeReports_.clear(key);
  co_await clearing;
}

// Looks for an existing request before sending one, which avoids duplicates. The previous status
// is saved first because "Initiating..." replaces it and some ways out need it back.
async::Task<void> ReportRequestController::initiateReportGeneration() {
  const std::optional<std::string> previousStatus = state_.reportStatus;
  state_.busy = true;
  state_.reportStatus = "Initiating...";
  changed();
  const std::string key = reportKey();
  print("Initiating report generation for reportType: " + policy_.reportType +
        ", custID: " + custID_);
  print("Checking for existing ReportRequest with report_custID: " + key);
  try {
    auto asking = backend_.getReportRequest(key);
    const TraitReportBackend::Answer answer = co_await asking;
    if (answer.hasErrors()) {
      print("Errors checking existing ReportRequest: " + answer.errors.dump());
      sayFor4s("Error checking existing report request");
      state_.busy = false;
      changed();
      co_return;
    }
    const std::optional<json::Json> record = readReportRequest(answer.data);
    if (!record)
      print("No existing ReportRequest found for report_custID: " + key);
    if (record) {
      const std::string status = statusOf(*record).value_or("");
      if (isRunning(status)) {
        print("Report already in progress for report_custID: " + key + ", status: " + status);
        sayByDefault(panel(" report is already in progress (status: " + status + ")"));
        // The running request is adopted instead of doubled: it becomes this screen's active one
        // and is stored, as if it had been created here.
        state_.reportStatus = status;
        state_.busy = true;
        state_.activeReportCustID = key;
        changed();
        auto saving = saveEntry(key);
        co_await saving;
        co_return;
      }
      if (status == kCompleted) {
        std::optional<std::string> derivedBase;
        if (policy_.existingCompleted ==
            ReportRequestPolicy::ExistingCompleted::askToOverwriteElseIdle) {
          std::optional<bool> overwrite;
          if (askOverwrite_) {
            auto question = askOverwrite_(overwriteText());
            overwrite = co_await question;
          }
          // Only an explicit yes overwrites. A no, a dismissed dialog and a missing question
          // handler all end here, with the status from before the click, and no result is loaded.
          if (overwrite != true) {
            state_.reportStatus = previousStatus;
            state_.busy = false;
            changed();
            co_return;
          }
          print("User chose to overwrite existing report for report_custID: " + key);
        } else if (policy_.existingCompleted ==
                   ReportRequestPolicy::ExistingCompleted::askToOverwrite) {
          std::optional<bool> overwrite;
          if (askOverwrite_) {
            auto question = askOverwrite_(overwriteText());
            overwrite = co_await question;
          }
          if (overwrite != true) {
            // Here keeping the report means showing it: this status makes showsReport() true, and
            // the existing files are then loaded.
            state_.reportStatus = kNotOverwritten;
            state_.busy = false;
            if (results_ != nullptr)
              results_->setKeys(keysOf(*record, derivedBase));
            changed();
            auto loading = loadExisting(*record);
            co_await loading;
            co_return;
          }
          print("User chose to overwrite existing report for report_custID: " + key);
        } else {
          // keysOf() has to run first, because it fills the derivedBase that checkCategories() is
          // given.
          const ReportResultKeys keys = keysOf(*record, derivedBase);
          auto checking = checkCategories(*record, derivedBase);
          const CategoryCheck check = co_await checking;
          if (check == CategoryCheck::unreadable) {
            tellUnreadable(previousStatus);
            co_return;
          }
          if (check == CategoryCheck::present) {
            print("Existing V2 report has Category data. Loading existing report.");
            state_.reportStatus = kCompleted;
            state_.busy = false;
            if (results_ != nullptr)
              results_->setKeys(keys);
            changed();
            auto loading = loadExisting(*record);
            co_await loading;
            co_return;
          }
          sayFor4s("Existing report is missing Category data. Regenerating...");
        }
      }
    }
    // Reached when there is no record, when its status is neither running nor completed, such as
    // "failed", when the user chose to overwrite, or when the category column is missing.
    auto creating = createRequest(key);
    co_await creating;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    if (policy_.creationErrorText.empty()) {
      print("Unexpected error initiating " + policy_.panelWord + " report generation: " + e.what());
      sayFor4s("Unexpected error during " + policy_.panelWord + " report generation");
    } else {
      print(std::string("Error initiating report generation: ") + e.what());
      sayFor4s(policy_.creationErrorText);
    }
    state_.busy = false;
    changed();
  }
}

// Sends the request and marks it as running. An answer without errors but also without data counts
// as a failed creation, so no key is set and no entry is stored.
async::Task<void> ReportRequestController::createRequest(std::string key) {
  print("Creating new ReportRequest for report_custID: " + key);
  print("Sending createReportRequestSecure mutation");
  auto sending = backend_.createReportRequest(policy_.reportType, custID_);
  const TraitReportBackend::Answer answer = co_await sending;
  if (answer.hasErrors()) {
    print("Errors creating ReportRequest: " + answer.errors.dump());
    // With a panel word of "Skincare" this reads "Failed to initiate Skincare report generation: "
    // followed by the server's errors.
    sayByDefault(panel(" report generation: ").insert(0, "Failed to initiate ") +
                 errorListText(answer.errors));
    state_.busy = false;
    changed();
    co_return;
  }
  if (!answer.data) {
    print("Mutation succeeded but no data returned for report_custID: " + key);
    sayFor4s(panel(" report creation failed: No data returned"));
    state_.busy = false;
    changed();
    co_return;
  }
  print("Successfully created ReportRequest for report_custID: " + key);
  sayFor4s(panel(policy_.createdText));
  // busy is still true from initiateReportGeneration(), so setting the key makes inProgressHere()
  // true: the status line appears and the create button hides.
  state_.reportStatus = "pending";
  state_.activeReportCustID = key;
  changed();
  auto saving = saveEntry(key);
  co_await saving;
}

// The request exists on the server whatever happens here: a failure to remember it is told as
// such, not as a failed creation.
async::Task<void> ReportRequestController::saveEntry(std::string key) {
  // Without a catch of its own, a storage error would reach initiateReportGeneration(), which
  // would clear busy although the request runs.
  try {
    json::Json entry{{"report_custID", key}};
    if (policy_.entryForm == ReportRequestPolicy::EntryForm::timestamp)
      entry["timestamp"] =
          localTimestamp(clock_ != nullptr ? clock_->now() : std::chrono::system_clock::now());
    else
      entry["reportType"] = policy_.reportType;
    auto saving = activeReports_.save(std::move(entry));
    co_await saving;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    print(std::string("Error saving the active report entry: ") + e.what());
    sayFor4s("This device could not remember the " + policy_.panelWord +
             " report request. Use \"Refresh Report\" to see its status.");
  }
}

// fetchReportStatus() returns nothing, so the outcome is read from state_, and a status that was
// never read gives the "Unknown" text. On panels that are not quiet, this message follows the one
// the fetch may have shown.
async::Task<void> ReportRequestController::refreshReport() {
  auto fetching = fetchReportStatus(reportKey());
  co_await fetching;
  const std::string status = state_.reportStatus.value_or("");
  std::string text;
  if (isRunning(status))
    text = statusText(status);
  else if (status == kCompleted)
    text = panel(" report is completed and ready to view.");
  else if (status == "failed")
    text = panel(" report generation failed. Please try again.");
  else
    text = "Unknown " + policy_.panelWord + " report status.";
  sayByDefault(text);
}

// Both callers check isRunning() first, so the last text stands for "processing".
std::string ReportRequestController::statusText(const std::string& status) const {
  if (status == "pending")
    return panel(" report is pending. Please wait " + policy_.hours +
                 " hours for Deep Archive retrieval.");
  if (status == "restoring")
    return panel(" report is being restored from Deep Archive. This may take " + policy_.hours +
                 " hours.");
  return panel(" report is being processed. Please check again later.");
}

std::string ReportRequestController::overwriteText() const {
  return "A completed " + policy_.panelWord +
         " report already exists. Do you want to generate a new one?";
}

void ReportRequestController::sayByDefault(const std::string& text) {
  say(policy_.messagesFor4s ? ReportMessage::forSeconds(text, 4)
                            : ReportMessage::withDefaultDuration(text));
}

}  // namespace ov
