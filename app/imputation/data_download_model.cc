/*
 * Drives a data-download screen: it looks up the newest request for a genome and report type,
 * creates one on demand, polls until it is finished and opens the prepared file. The public
 * methods spawn coroutines that change state_ and call changed(), and view() derives the whole
 * screen from that state. Work runs in scope_, while the timers that trigger polling run in
 * pollScope_, so a fetch can replace the timer that started it. open() is the entry point that
 * loads what is already known; initiate() and openDownload() follow the user's button.
 */
#include "app/imputation/data_download_model.h"

#include <utility>

#include "app/imputation/data_request_documents.h"
#include "platform/async/false_on_failure.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/http/url_policy.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"

namespace ov {
namespace {

const log::Logger kLog{"DataDownload"};

// A missing status equals none of these and counts as not running, as do "completed", "failed" and
// unknown words. A true result therefore means that the status has a value.
bool isRunning(const std::optional<std::string>& status) {
  return status == "pending" || status == "restoring" || status == "processing";
}

}  // namespace

DataDownloadModel::DataDownloadModel(DataDownloadArguments arguments, GraphQLSend send,
                                     async::TimerSource& timers, ActiveReports& activeReports,
                                     DownloadOpener opener)
    : arguments_(std::move(arguments)),
      send_(std::move(send)),
      timers_(timers),
      activeReports_(activeReports),
      opener_(std::move(opener)) {}

DataDownloadModel::~DataDownloadModel() = default;

void DataDownloadModel::note(const std::string& line) const {
  kLog.print(loggable(line, arguments_.custID));
}

std::string DataDownloadModel::statusText(const std::optional<std::string>& status) {
  if (status == "pending")
    return "Pending";
  if (status == "restoring")
    return "Restoring";
  if (status == "processing")
    return "Processing";
  if (status == "completed")
    return "Completed";
  if (status == "failed")
    return "Failed";
  return "Unknown";
}

// Computed from state_ and arguments_ without changing either. While a request with status
// "restoring" runs, the headline is "Download Status: Restoring" and no button is set; once it has
// ended with an address, the headline is "Download Ready" and the button downloads.
DataDownloadView DataDownloadModel::view() const {
  DataDownloadView view;
  // An address kept from an earlier request must not be offered while a new one is running, so
  // both conditions are needed.
  const bool ready = !state_.inProgress && state_.downloadUrl.has_value();
  if (state_.inProgress)
    view.headline = "Download Status: " + statusText(state_.status);
  else
    view.headline = state_.downloadUrl ? "Download Ready" : arguments_.idleHeadline;
  // The uploaded data has no ready message and keeps showing its description.
  view.body = ready && arguments_.readyMessage ? *arguments_.readyMessage : arguments_.description;
  if (!state_.inProgress && state_.status == "failed")
    view.failedMessage = arguments_.failedMessage;
  view.progress = state_.inProgress;
  if (!state_.inProgress) {
    view.button = ready ? DataDownloadView::Button::download : DataDownloadView::Button::initiate;
    view.buttonLabel = ready ? arguments_.downloadLabel : "Initiate Download";
  }
  return view;
}

void DataDownloadModel::open() {
  scope_.spawn(load());
}

void DataDownloadModel::initiate() {
  if (state_.inProgress)
    return;
  scope_.spawn(initiateReportGeneration());
}

void DataDownloadModel::openDownload() {
  scope_.spawn(openPreparedDownload());
}

async::Task<void> DataDownloadModel::load() {
  state_.loading = true;
  changed();
  std::optional<json::Json> entry;
  try {
    auto finding = activeReports_.findByTypeAndGenome(arguments_.reportType, arguments_.custID);
    entry = co_await finding;
  } catch (const std::exception& error) {
    // A cancellation has to leave the coroutine instead of being logged as a read error and
    // followed by a fetch.
    async::rethrowIfCancelled();
    // An unreadable list is left as it is; the server still knows the requests.
    note(std::string("Error reading active reports: ") + error.what());
  }
  // A locally saved entry shows progress before the server has answered. It carries no status into
  // state_, so if none is known yet the headline reads "Download Status: Unknown" until the fetch
  // below sets it.
  if (entry) {
    state_.reportCustID = memberText(*entry, "report_custID");
    state_.inProgress = true;
    changed();
  }
  auto fetching = fetchReportStatus();
  co_await fetching;
  state_.loading = false;
  changed();
}

async::Task<cloud::GraphQLResponse> DataDownloadModel::lookUp() {
  cloud::GraphQLRequest request{
      .document = kRequestsByGenomeDocument,
      .variables = requestsByGenomeVariables(arguments_.custID, arguments_.reportType)};
  auto sending = send_(std::move(request));
  co_return co_await sending;
}

async::Task<void> DataDownloadModel::fetchReportStatus() {
  try {
    auto asking = lookUp();
    const cloud::GraphQLResponse response = co_await asking;
    // Returning here leaves the last known status and a running poll loop untouched, so the loop's
    // next tick asks again.
    if (response.hasErrors()) {
      note("Errors fetching ReportRequests: " + errorsText(response.errors));
      say("Error fetching report status");
      state_.loading = false;
      changed();
      co_return;
    }
    std::vector<json::Json> requests = readRequestList(response.data);
    sortNewestFirst(requests);
    if (requests.empty()) {
      state_.inProgress = false;
    } else {
      const json::Json& newest = requests.front();
      state_.reportCustID = memberText(newest, "report_custID");
      state_.status = memberText(newest, "status");
      // Despite its name, this member is used as the address that openPreparedDownload() opens.
      state_.downloadUrl = memberText(newest, "baseTableS3Key");
      state_.inProgress = isRunning(state_.status);
    }
    state_.loading = false;
    // This fetch runs in scope_, so cancelling pollScope_ stops the timer that may have started
    // it, but not the fetch itself. Clearing before a restart keeps one loop at a time, and a
    // finished request simply gets no new loop.
    pollScope_.cancelAll();
    if (state_.inProgress && state_.reportCustID)
      startPolling();
    changed();
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    note(std::string("Error fetching report status: ") + error.what());
    state_.loading = false;
    changed();
  }
}

void DataDownloadModel::startPolling() {
  pollScope_.spawn(pollEvery(kPollInterval));
}

// Waits before the first fetch and has no exit of its own; it ends when pollScope_ is cancelled.
async::Task<void> DataDownloadModel::pollEvery(std::chrono::milliseconds interval) {
  for (;;) {
    auto waiting = timers_.after(interval);
    co_await waiting;
    scope_.spawn(fetchReportStatus());
  }
}

// A single delayed check after a new request. The fetch it spawns starts the regular loop if the
// request is still running.
async::Task<void> DataDownloadModel::pollOnceAfter(std::chrono::milliseconds delay) {
  auto waiting = timers_.after(delay);
  co_await waiting;
  scope_.spawn(fetchReportStatus());
}

// The key is taken by value because the coroutine may be suspended while saving. The entry is
// stored under report type and genome, the pair by which load() looks it up.
async::Task<void> DataDownloadModel::saveEntry(std::string key) {
  auto saving = activeReports_.saveByTypeAndGenome(json::Json{{"report_custID", key},
                                                              {"reportType", arguments_.reportType},
                                                              {"custID", arguments_.custID}});
  co_await saving;
}

async::Task<void> DataDownloadModel::initiateReportGeneration() {
  // Set before the first await, so that a second initiate() is turned away while the server is
  // still being asked.
  state_.inProgress = true;
  state_.status = "pending";
  changed();
  try {
    const std::string key = newRequestKey(arguments_.reportType, arguments_.custID);
    auto asking = lookUp();
    const cloud::GraphQLResponse existing = co_await asking;
    if (existing.hasErrors()) {
      note("Errors checking existing ReportRequests: " + errorsText(existing.errors));
      say("Error checking existing report request");
      state_.inProgress = false;
      changed();
      co_return;
    }
    std::vector<json::Json> requests = readRequestList(existing.data);
    sortNewestFirst(requests);
    if (!requests.empty()) {
      const json::Json& newest = requests.front();
      const std::optional<std::string> status = memberText(newest, "status");
      const std::string newestKey = memberText(newest, "report_custID").value_or("");
      // A running request is adopted under its own key instead of creating a second one; the key
      // generated above is then unused.
      if (isRunning(status)) {
        note("Report already in progress: " + newestKey + ", status: " + *status);
        say(arguments_.itemName + " download is already in progress (status: " + *status + ")");
        state_.status = status;
        state_.reportCustID = newestKey;
        state_.inProgress = true;
        changed();
        auto saving = saveEntry(newestKey);
        co_await saving;
        co_return;
      }
      // A completed request is replaced only after a yes. With no askOverwrite_ handler, generate
      // stays false and the existing download is kept. A "failed" or unknown status skips this
      // branch and goes on to create a new request.
      if (status == "completed") {
        bool generate = false;
        if (askOverwrite_) {
          auto asking =
              askOverwrite_("Overwrite Existing Download Request?",
                            "A completed " + text::lowerCase(arguments_.itemName, "en") +
                                " download request exists. Do you want to generate a new one?");
          generate = co_await asking;
        }
        // Undoes the "pending" state set at the start and takes over the existing address, so the
        // view offers the download again.
        if (!generate) {
          state_.status = "completed";
          state_.inProgress = false;
          state_.reportCustID = newestKey;
          state_.downloadUrl = memberText(newest, "baseTableS3Key");
          changed();
          auto saving = saveEntry(newestKey);
          co_await saving;
          co_return;
        }
      }
    }
    note("Sending createReportRequestSecure mutation for report_custID: " + key);
    cloud::GraphQLRequest creation{
        .document = kCreateReportRequestDocument,
        .variables = createRequestVariables(arguments_.reportType, arguments_.custID, key)};
    auto sending = send_(std::move(creation));
    const cloud::GraphQLResponse response = co_await sending;
    if (response.hasErrors()) {
      const std::string errors = errorsText(response.errors);
      note("Errors creating ReportRequest: " + errors);
      message_.emit(TransientMessage{"Failed to initiate download: " + errors, std::nullopt});
      state_.inProgress = false;
      changed();
      co_return;
    }
    // A reply can be free of errors and still carry no data; it counts as a failure, and no entry
    // is saved for the key.
    if (response.data.is_null()) {
      note("Mutation succeeded but no data returned for report_custID: " + key);
      say("Download request failed: No data returned");
      state_.inProgress = false;
      changed();
      co_return;
    }
    note("Successfully created ReportRequest for report_custID: " + key);
    message_.emit(TransientMessage{arguments_.initiatedMessage, std::nullopt});
    state_.status = "pending";
    state_.reportCustID = key;
    changed();
    auto saving = saveEntry(key);
    co_await saving;
    // Any earlier timer is dropped so that only the first check of the new request is waiting.
    pollScope_.cancelAll();
    pollScope_.spawn(pollOnceAfter(kFirstPoll));
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    note(std::string("Unexpected error initiating download: ") + error.what());
    say("Unexpected error during download initiation");
    state_.inProgress = false;
    changed();
  }
}

async::Task<void> DataDownloadModel::openPreparedDownload() {
  const std::string url = state_.downloadUrl.value_or("");
  // A prepared download is a signed storage address: only https (or loopback in a local cloud).
  bool canOpen = http::isSecureUrl(url) && http::isWebOrMailAddress(url) && opener_.canOpen;
  // The address checks above also require that opener_.canOpen is set, so an opener without it
  // refuses the address before the function is called.
  if (canOpen) {
    auto asking = async::falseOnFailure(opener_.canOpen(url));
    canOpen = co_await asking;
  }
  if (!canOpen) {
    note("Cannot handle the URL: " + url);
    say("Cannot handle the URL: " + url);
    co_return;
  }
  bool opened = false;
  if (opener_.openInBrowser) {
    auto opening = async::falseOnFailure(opener_.openInBrowser(url));
    opened = co_await opening;
  }
  // The in-app opener is tried only when the browser opener is absent or reported false, so one
  // download is not opened twice.
  if (!opened && opener_.openInApp) {
    auto opening = async::falseOnFailure(opener_.openInApp(url));
    opened = co_await opening;
  }
  if (!opened) {
    note("Unable to open the URL: " + url);
    say("Unable to open the URL: " + url);
  }
}

}  // namespace ov
