/*
 * Follows one genome's imputation request by alternating look-ups and timers. fetchLatest sorts
 * the answer, keeps the first request and arms a timer while its status is a running one;
 * pollAfter starts fetchLatest again when the timer fires. requestImputation joins the same cycle
 * with a "pending" entry of its own. After a change of state the model emits its changed signal,
 * and view() derives the texts afresh from state_.
 */
#include "app/imputation/imputation_request_model.h"

#include <utility>

#include "app/imputation/data_request_documents.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {
namespace {

const log::Logger kLog{"Imputation"};

constexpr const char* kRunningExplanation =
    "Your genome is being imputed. This usually takes about an hour. You can leave this screen; "
    "you will also get an email with your results when it is done.";

// An empty optional compares unequal to each of these texts, so a genome without a request is not
// running.
bool isRunning(const std::optional<std::string>& status) {
  return status == "pending" || status == "processing" || status == "restoring" ||
         status == "pending_summary";
}

}  // namespace

ImputationView imputationViewOf(const std::optional<std::string>& status,
                                const std::optional<std::string>& lastError, bool requesting) {
  ImputationView view;
  // "pending" has to be tested before isRunning, which accepts it too; otherwise a new request
  // would get the "In Progress" headline.
  if (status == "pending") {
    view.headline = "Imputation Requested";
    view.explanation = kRunningExplanation;
  } else if (isRunning(status)) {
    view.headline = "Imputation In Progress";
    view.explanation = kRunningExplanation;
  } else if (status == "completed") {
    view.headline = "Imputation Complete";
    view.explanation =
        "Your genome has been imputed. Your imputed reports and the imputed data download appear "
        "on your account page within about 10 minutes.";
  } else if (status == "ineligible") {
    view.headline = "Imputation Not Possible";
    view.explanation = "This genome cannot be imputed.";
  } else if (status == "failed") {
    view.headline = "Imputation Request Failed";
    view.explanation = "The imputation request did not complete.";
  } else {
    view.headline = "Impute Your Genome";
    view.explanation =
        "Imputation fills in millions of genetic variants that your DNA test did not measure "
        "directly, using a reference panel of whole genomes. It is free and unlocks the imputed "
        "reports and the imputed data download. It usually takes about an hour.";
  }
  // An error text left in a request with another status, such as one that is running again, is not
  // shown.
  if ((status == "failed" || status == "ineligible") && lastError && !lastError->empty())
    view.reason = "Reason: " + *lastError;
  view.progress = isRunning(status) || requesting;
  // The button is offered when a new request makes sense: "failed" gives "Try Again" and no status
  // gives "Request Imputation", while "pending", "completed" and "ineligible" give none. A
  // creation being sent hides it as well.
  if (!isRunning(status) && status != "completed" && status != "ineligible" && !requesting)
    view.buttonLabel = status == "failed" ? "Try Again" : "Request Imputation";
  return view;
}

ImputationRequestModel::ImputationRequestModel(std::string custID, GraphQLSend send,
                                               async::TimerSource& timers)
    : custID_(std::move(custID)), send_(std::move(send)), timers_(timers) {}

// Members are destroyed in reverse order of declaration, so both task scopes go before state_ and
// the signals that their tasks use.
ImputationRequestModel::~ImputationRequestModel() = default;

void ImputationRequestModel::note(const std::string& line) const {
  kLog.print(loggable(line, custID_));
}

std::optional<std::string> ImputationRequestModel::status() const {
  return state_.latest ? memberText(*state_.latest, "status") : std::nullopt;
}

bool ImputationRequestModel::active() const {
  return isRunning(status());
}

ImputationView ImputationRequestModel::view() const {
  const std::optional<std::string> lastError =
      state_.latest ? memberText(*state_.latest, "last_error") : std::nullopt;
  return imputationViewOf(status(), lastError, state_.requesting);
}

void ImputationRequestModel::open() {
  scope_.spawn(fetchLatest());
}

void ImputationRequestModel::request() {
  // While the flag is set, a further press is dropped, so it does not create a second request
  // under another key.
  if (state_.requesting)
    return;
  scope_.spawn(requestImputation());
}

void ImputationRequestModel::armPoll(std::chrono::milliseconds delay) {
  // At most one timer waits at a time; without this, each extra call would add a parallel chain of
  // look-ups.
  pollScope_.cancelAll();
  pollScope_.spawn(pollAfter(delay));
}

async::Task<void> ImputationRequestModel::pollAfter(std::chrono::milliseconds delay) {
  auto waiting = timers_.after(delay);
  co_await waiting;
  // The look-up runs in the model's scope, so arming the next timer does not cancel it.
  scope_.spawn(fetchLatest());
}

async::Task<void> ImputationRequestModel::fetchLatest() {
  try {
    cloud::GraphQLRequest request{.document = kRequestsByGenomeDocument,
                                  .variables = requestsByGenomeVariables(custID_, kReportType)};
    auto sending = send_(std::move(request));
    const cloud::GraphQLResponse response = co_await sending;
    // An error leaves state_.latest as it was, so the last known status stays on the screen.
    if (response.hasErrors()) {
      note("Errors fetching imputation requests: " + errorsText(response.errors));
      state_.loading = false;
      changed();
      co_return;
    }
    // Text that is not JSON throws here and is handled by the catch below like a failed look-up.
    std::vector<json::Json> requests = readRequestList(response.data);
    sortByCreationText(requests);
    state_.latest = requests.empty() ? std::nullopt : std::optional<json::Json>(requests.front());
    state_.loading = false;
    // A look-up started by open() may find a timer still waiting. Cancelling it before the test
    // matters when the status has ended: armPoll is not called then, and the old timer would cause
    // one more look-up.
    pollScope_.cancelAll();
    if (active())
      armPoll(kPollInterval);
    changed();
  } catch (const std::exception& error) {
    // A cancellation has to leave the coroutine here, before the state is changed and the signal
    // is emitted for a model that may be going away.
    async::rethrowIfCancelled();
    note(std::string("Error fetching imputation requests: ") + error.what());
    state_.loading = false;
    changed();
  }
}

async::Task<void> ImputationRequestModel::requestImputation() {
  state_.requesting = true;
  changed();
  try {
    const std::string key = newRequestKey(kReportType, custID_);
    cloud::GraphQLRequest request{.document = kCreateImputationDocument,
                                  .variables = createRequestVariables(kReportType, custID_, key)};
    auto sending = send_(std::move(request));
    const cloud::GraphQLResponse response = co_await sending;
    // An answer without errors but with null data counts as a failure too; the logged error text
    // is then empty.
    if (response.hasErrors() || response.data.is_null()) {
      note("Errors creating imputation request: " + errorsText(response.errors));
      say("Could not submit the imputation request. Please try again.");
      state_.requesting = false;
      changed();
      co_return;
    }
    say("Imputation requested. This usually takes about an hour.");
    state_.requesting = false;
    // The request just sent stands in for a look-up result: status() gives "pending", so the view
    // changes to "Imputation Requested" at once and active() holds. The next successful look-up
    // replaces this whole entry with what the back end reports.
    state_.latest = json::Json{{"report_custID", key}, {"status", "pending"}};
    armPoll(kFirstPoll);
    changed();
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    note(std::string("Unexpected error requesting imputation: ") + error.what());
    say("Unexpected error. Please try again.");
    state_.requesting = false;
    changed();
  }
}

}  // namespace ov
