/*
 * Uploads one large file to object storage in parts and keeps its job in the preferences, so that
 * it can continue after a pause or restart. A run asks the server which parts it holds, lets
 * workers send the missing ones to signed addresses, then has the upload completed; these steps
 * share one retry loop and one back-off deadline per run. Job, phase and message belong to the
 * service, which tells its listeners of changes. Stopping flags the run and cancels its requests,
 * so code resumed after a wait must check the flag before touching the job.
 */
#include "app/upload/wgs_upload_service.h"

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "app/upload/part_digest.h"
#include "app/upload/wgs_file_checks.h"
#include "app/upload/wgs_upload_exception.h"
#include "cloud/api/api_exception.h"
#include "platform/async/completer.h"
#include "platform/async/errors.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/sleep.h"
#include "platform/async/when_all.h"
#include "platform/http/client.h"
#include "platform/http/http_error.h"
#include "platform/log/log.h"
#include "platform/prefs/async_preferences.h"
#include "platform/prefs/preferences.h"

namespace ov::upload {

namespace {

using namespace std::chrono_literals;

constexpr int kWorkers = 4;
constexpr std::size_t kSignBatch = 100;
// Counted per part and per run: mismatches one to three are re-sent, the fourth ends the upload.
constexpr int kMaxChecksumResends = 3;
constexpr auto kSpeedWindow = 20s;

void diag(const std::string& line) {
  ov::log::debugPrint("[WgsUpload] " + line);
}

// A failure worth another attempt after a back-off (lost connection, server hiccup).
class TransientError : public std::runtime_error {
 public:
  explicit TransientError(const std::string& message) : std::runtime_error(message) {}
};

// Object storage refused the signed address (HTTP 403).
class UrlExpired : public std::runtime_error {
 public:
  UrlExpired() : std::runtime_error("Signed address refused") {}
};

// The stored part's ETag is not the MD5 of the bytes sent.
class BadChecksum : public std::runtime_error {
 public:
  BadChecksum() : std::runtime_error("Checksum mismatch") {}
};

// The search is case-sensitive, which is why both "timed out" and "Timeout" are listed.
bool hasTransientText(const std::string& text) {
  for (const char* marker :
       {"Connection", "timed out", "Network", "SlowDown", "Lambda:", "Timeout"})
    if (text.find(marker) != std::string::npos)
      return true;
  return false;
}

// The first matching handler wins, so the specific types must stay above std::exception, which
// would otherwise judge them by their text alone.
bool isTransient(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TransientError&) {
    return true;
  } catch (const WgsUploadException&) {
    return false;
  } catch (const FileEndedEarly&) {
    return false;
  } catch (const http::HttpError& e) {
    return e.kind() == http::HttpError::Kind::Network || e.kind() == http::HttpError::Kind::Timeout;
  } catch (const cloud::ApiException& e) {
    if (e.kind() == cloud::ApiException::Kind::network)
      return true;
    // A 503 or a 429 is retried whatever its text; a 400 only if the text holds one of the
    // markers.
    if (e.kind() == cloud::ApiException::Kind::httpStatus &&
        (e.httpStatus() >= 500 || e.httpStatus() == 429))
      return true;
    // Must not fall through to the text search: the message may contain a path, and "Cannot read
    // /media/Network/a.bam" would then be retried as if the network had failed.
    return hasTransientText(e.what());
  } catch (const std::system_error&) {
    return false;
  } catch (const std::exception& e) {
    return hasTransientText(e.what());
  } catch (...) {
    return false;
  }
}

std::string textOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

// `urls` and `parts` may arrive as JSON text, once or more, or as lists.
json::Json decodeList(const json::Json& value) {
  // Anything that does not decode to an array becomes an empty list, so callers can loop over the
  // result unchecked.
  json::Json decoded = json::decodeJsonText(value);
  return decoded.is_array() ? decoded : json::Json::array();
}

// Accepts whole numbers that arrive as floating point, such as 5.0, and cuts off any fraction.
// Missing or non-numeric values give 0, which is no valid part number.
std::int64_t integerOf(const json::Json& value) {
  if (value.is_number_integer())
    return value.get<std::int64_t>();
  if (value.is_number())
    return static_cast<std::int64_t>(value.get<double>());
  return 0;
}

// Identifies the file's contents cheaply: resuming and relocating require both values to equal
// those stored in the job.
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t mtimeMs = 0;
};

// Returns nothing when stat fails and leaves errno as stat set it, which startServerUpload uses
// for its error.
std::optional<FileStamp> stampOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return std::nullopt;
  // Whole milliseconds, rounded down: 12 s and 345678901 ns become 12345. The job stores the same
  // unit, so the values compare exactly.
  std::int64_t ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 +
                    static_cast<std::int64_t>(info.st_mtim.tv_nsec) / 1000000;
  return FileStamp{static_cast<std::int64_t>(info.st_size), ms};
}

// Exactly 32 lower-case hexadecimal digits: the form of an MD5 ETag.
bool isMd5Hex(const std::string& text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// A listed part counts as stored only with an ETag to complete it with.
bool isBlankEtag(const std::string& etag) {
  // An ETag made up only of quotes and spaces, such as a quoted empty string, is blank too.
  return etag.find_first_not_of("\" ") == std::string::npos;
}

std::string lastSegment(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Unwinds the coroutines of a stopped run. The retry loop passes it on without counting a failure,
// and the run's outermost handlers swallow it.
class WgsUploadService::Stopped : public std::runtime_error {
 public:
  Stopped() : std::runtime_error("Stopped") {}
};

// State of one pass from start or resume to its end. Its coroutines hold a reference to it, so it
// stays in runs_ after run_ has moved on, until beginRun finds it ended with no task left.
struct WgsUploadService::Run {
  // The long idle timeout leaves the detection of stalled transfers to the watchdog in putPart.
  explicit Run(std::chrono::milliseconds connectTimeout)
      : client(http::Client::Options{.connectTimeout = connectTimeout,
                                     .idleTimeout = std::chrono::hours(24)}) {}
  http::Client client;
  // Set once and never cleared; continuing takes a new Run.
  bool stop = false;
  bool ended = false;
  int failures = 0;
  // Shared by the whole run: one worker's failure holds back the next attempt of all the others.
  async::Clock::MonotonicTime backoffUntil{};
  // For each part number, the time its signed address was received and the address itself.
  std::map<std::int64_t, std::pair<async::Clock::MonotonicTime, std::string>> urls;
  // Bytes sent so far of parts not yet stored, added to the stored bytes for progress.
  std::map<std::int64_t, std::int64_t> inFlight;
  // Abort handles of the part requests now being sent, used by stopRun.
  std::map<std::int64_t, async::Cancellable> active;
  std::map<std::int64_t, int> badChecksums;
  std::vector<std::int64_t> missing;
  std::size_t next = 0;
  // Must stay the last member: it is destroyed first, while the fields its tasks refer to still
  // exist.
  async::TaskScope scope{"WgsUpload"};
};

WgsUploadService::WgsUploadService(WgsUploadBackend& backend, prefs::Preferences& preferences,
                                   async::Clock& clock, WgsUploadTiming timing)
    : backend_(backend), preferences_(preferences), clock_(clock), timing_(timing) {}

WgsUploadService::~WgsUploadService() {
  if (run_ != nullptr)
    run_->stop = true;
  // At exit the last state is written here and now: no worker outlives the service.
  if (dirty_ && job_) {
    // An exception leaving a destructor would end the program, so a failed write is only logged.
    try {
      preferences_.set(kPreferenceKey, job_->toJson().dump());
    } catch (const std::exception& e) {
      diag(std::string("Could not keep the job: ") + e.what());
    }
  }
  listeners_.clear();
}

int WgsUploadService::addListener(Listener listener) {
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void WgsUploadService::removeListener(int id) {
  listeners_.erase(id);
}

// Calls a copy of the list, so that a listener may add or remove listeners while it is being
// called without breaking the loop.
void WgsUploadService::notify() {
  std::vector<Listener> current;
  for (const auto& [id, listener] : listeners_)
    current.push_back(listener);
  for (const Listener& listener : current)
    listener();
}

void WgsUploadService::set(WgsUploadPhase phase, std::optional<std::string> message) {
  phase_ = phase;
  message_ = std::move(message);
  notify();
}

// False as soon as a run is told to stop, although run_ stays set until that run has wound down.
bool WgsUploadService::running() const {
  return run_ != nullptr && !run_->stop;
}

// ---- public operations ----

async::Task<std::string> WgsUploadService::detectFormat(std::string path) {
  auto checking = detectWgsFormat(std::move(path));
  co_return co_await checking;
}

async::Task<void> WgsUploadService::startNew(std::string path) {
  if (job_ || run_ != nullptr)
    throw WgsUploadException("Another upload is already in progress.");
  auto checking = detectFormat(path);
  std::string format = co_await checking;
  // Checked again because another start may have got in while the format was being read.
  if (job_ || run_ != nullptr)
    throw WgsUploadException("Another upload is already in progress.");
  Run& run = beginRun();
  set(WgsUploadPhase::starting);
  // Lets the caller wait only until the server has opened the upload or refused it. The transfer
  // itself goes on in the run's scope after this method has returned.
  async::Completer<std::exception_ptr> started;
  run.scope.spawn(startServerUpload(run, path, format, started));
  auto waiting = started.wait();
  std::exception_ptr failure = co_await waiting;
  if (failure)
    std::rethrow_exception(failure);
}

async::Task<void> WgsUploadService::startServerUpload(
    Run& run, std::string path, std::string format, async::Completer<std::exception_ptr> started) {
  std::exception_ptr failure;
  try {
    // Taken before the server is asked, so the size announced and the stamp stored in the job
    // describe the same state of the file.
    std::optional<FileStamp> stamp = stampOf(path);
    if (!stamp)
      throw std::system_error(errno, std::generic_category(), "Cannot read " + path);
    json::Json variables = {{"action", "start"},
                            {"fileName", lastSegment(path)},
                            {"sizeBytes", stamp->size},
                            {"format", format}};
    auto asking = withRetry(run, std::move(variables));
    json::Json answer = co_await asking;
    WgsUploadJob job;
    const json::Json& custID = answer.value("custID", json::Json());
    job.custID = custID.is_string() ? custID.get<std::string>() : "";
    job.path = path;
    job.fileName = lastSegment(path);
    job.format = format;
    job.sizeBytes = stamp->size;
    job.mtimeMs = stamp->mtimeMs;
    job.partSize = integerOf(answer.value("partSize", json::Json()));
    job.totalParts = integerOf(answer.value("totalParts", json::Json()));
    if (job.custID.empty())
      throw WgsUploadException("The server did not open the upload.");
    // Part size and count come from the server and later decide which bytes are read, so they are
    // checked against the file before the job is accepted.
    if (std::optional<std::string> problem =
            checkUploadPlan(job.sizeBytes, job.partSize, job.totalParts)) {
      diag("Refused the server's part plan: " + *problem);
      // Runs in the service's scope because this run is about to end. The pointer and the id are
      // parameters, not captures: a coroutine copies its parameters into its frame, whereas
      // captures would vanish with the temporary lambda.
      scope_.spawn([](WgsUploadService* self, std::string custID) -> async::Task<void> {
        auto aborting = self->mutate({{"action", "abort"}, {"custID", custID}});
        co_await aborting;
      }(this, job.custID));
      throw WgsUploadException(
          "The server proposed parts that do not fit this file. Please try again later.");
    }
    // Set only once every check has passed, and saved at once, so that a restart from here on
    // finds a job to resume.
    job_ = std::move(job);
    saveNow();
  } catch (const Stopped&) {
  } catch (const async::CancelledError&) {
  } catch (...) {
    failure = std::current_exception();
  }
  // Also reached after a stop, which leaves no failure. The run is released before the phase
  // changes and the caller is woken, so both listeners and caller see that no upload is active.
  if (failure || run.stop || !job_) {
    run.ended = true;
    if (run_ == &run)
      run_ = nullptr;
    if (failure)
      set(WgsUploadPhase::error, textOf(failure));
    else if (!job_)
      set(WgsUploadPhase::idle);
    started.complete(failure);
    co_return;
  }
  // The caller is released here, and the same task carries on with the transfer.
  started.complete(nullptr);
  auto body = runBody(run);
  co_await body;
}

async::Task<void> WgsUploadService::resume() {
  if (!job_)
    co_return;
  if (run_ != nullptr) {
    // A run that was asked to stop is winding down: continue once it has ended.
    if (run_->stop)
      resumeWhenEnded_ = true;
    co_return;
  }
  std::optional<FileStamp> stamp = stampOf(job_->path);
  if (!stamp) {
    set(WgsUploadPhase::fileMismatch,
        "The file " + job_->fileName + " was moved or deleted. Choose it again to continue.");
    co_return;
  }
  // Parts already stored came from the file as it was at the start; sending the rest from a
  // changed file would join two different versions.
  if (stamp->size != job_->sizeBytes || stamp->mtimeMs != job_->mtimeMs) {
    set(WgsUploadPhase::fileMismatch,
        job_->fileName + " has changed since the upload started. Cancel and start a new upload.");
    co_return;
  }
  startRun();
}

// Keeps the job, so resume can continue it. Does nothing without a run or when the run is already
// stopping.
void WgsUploadService::pause() {
  if (run_ == nullptr || run_->stop)
    return;
  stopRun(*run_);
  set(WgsUploadPhase::paused);
}

async::Task<void> WgsUploadService::cancel() {
  if (!job_)
    co_return;
  // Without this, the stopped run would start a resume when it ends.
  resumeWhenEnded_ = false;
  if (run_ != nullptr)
    stopRun(*run_);
  // Copied first, because clear() destroys the job that holds it.
  std::string custID = job_->custID;
  clear();
  set(WgsUploadPhase::idle);
  // The abort runs in the service's scope, so it goes on even if the task waiting here is
  // cancelled, for instance with the screen that called it.
  async::Completer<bool> aborted;
  scope_.spawn([](WgsUploadService* self, std::string custID,
                  async::Completer<bool> aborted) -> async::Task<void> {
    bool ok = true;
    try {
      auto asking = self->mutate({{"action", "abort"}, {"custID", custID}});
      co_await asking;
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      diag(std::string("Abort failed (will expire server-side): ") + e.what());
      ok = false;
    }
    aborted.complete(ok);
  }(this, custID, aborted));
  auto waiting = aborted.wait();
  bool ok = co_await waiting;
  // A new upload may have begun during the wait; its phase must not be overwritten by this
  // message.
  if (!ok && !job_ && phase_ == WgsUploadPhase::idle) {
    set(WgsUploadPhase::idle,
        "Upload cancelled. The parts sent so far could not be deleted now; the server removes "
        "them when the upload expires.");
  }
}

// Accepts a new path only if size and modification time both match. A moved file usually keeps its
// time; a copy with a new time is refused even if its bytes are the same.
async::Task<void> WgsUploadService::relocate(std::string path) {
  if (!job_)
    co_return;
  std::optional<FileStamp> stamp = stampOf(path);
  if (!stamp || stamp->size != job_->sizeBytes || stamp->mtimeMs != job_->mtimeMs) {
    set(WgsUploadPhase::fileMismatch,
        "That is not the same file. Cancel and start a new upload instead.");
    co_return;
  }
  // Only the path changes. The file name stays the one the server was given at the start.
  job_->path = path;
  saveNow();
  auto resuming = resume();
  co_await resuming;
}

// Drops the local job and sends nothing to the server. Ignored in the active phases.
void WgsUploadService::dismiss() {
  switch (phase_) {
    case WgsUploadPhase::starting:
    case WgsUploadPhase::uploading:
    case WgsUploadPhase::reconnecting:
    case WgsUploadPhase::finalizing:
      return;
    default:
      break;
  }
  // After a pause the phase is no longer active, but the run may still be winding down; the job
  // stays until it has ended.
  if (run_ != nullptr)
    return;
  clear();
  set(WgsUploadPhase::idle);
}

// Restores a job without starting it: the phase becomes paused and resume() must be called. A job
// already in memory is kept, and an entry that cannot be read is logged and left in place.
void WgsUploadService::loadSavedJob() {
  if (job_)
    return;
  try {
    std::optional<prefs::Preferences::Json> stored = preferences_.get(kPreferenceKey);
    if (!stored)
      return;
    // saveNow stores the job as JSON text, but an entry held as a JSON object is accepted as well.
    json::Json value =
        stored->is_string() ? json::Json::parse(stored->get<std::string>()) : json::Json(*stored);
    job_ = WgsUploadJob::fromJson(value);
  } catch (const std::exception& e) {
    diag(std::string("Could not load saved job: ") + e.what());
    return;
  }
  set(WgsUploadPhase::paused);
}

// putPart takes a part out of inFlight before sendPart records its ETag, so no part is counted
// twice.
std::int64_t WgsUploadService::uploadedBytes() const {
  if (!job_)
    return 0;
  std::int64_t bytes = job_->storedBytes();
  if (run_ != nullptr)
    for (const auto& [n, sent] : run_->inFlight)
      bytes += sent;
  return bytes;
}

double WgsUploadService::progress() const {
  // An empty file would otherwise divide by zero.
  if (!job_ || job_->sizeBytes == 0)
    return 0;
  return static_cast<double>(uploadedBytes()) / static_cast<double>(job_->sizeBytes);
}

// Average over the last 20 seconds, from the oldest to the newest sample: 10 MB at the first and
// 50 MB at one 20 s later give 2 MB/s. Old samples are discarded here, on reading. Fewer than two
// samples, or two less than a millisecond apart, give 0.
double WgsUploadService::bytesPerSecond() const {
  auto now = clock_.monotonicNow();
  std::erase_if(samples_, [&](const auto& s) { return now - s.first > kSpeedWindow; });
  if (samples_.size() < 2)
    return 0;
  double seconds =
      std::chrono::duration<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        samples_.back().first - samples_.front().first))
          .count();
  if (seconds <= 0)
    return 0;
  return static_cast<double>(samples_.back().second - samples_.front().second) / seconds;
}

// Nothing is returned without a positive speed; the speed can be negative after a failed part has
// taken its bytes back. With 300 MB left at 2 MB/s the result is 150 s.
std::optional<std::chrono::seconds> WgsUploadService::eta() const {
  double speed = bytesPerSecond();
  if (speed <= 0 || !job_)
    return std::nullopt;
  double left = static_cast<double>(job_->sizeBytes - uploadedBytes()) / speed;
  return std::chrono::seconds(static_cast<std::int64_t>(std::llround(std::max(0.0, left))));
}

// Server errors and exceptions are logged and give an empty list, so the caller cannot tell them
// from having no uploads. Cancellation alone is passed on.
async::Task<std::vector<json::Json>> WgsUploadService::fetchMyUploads() {
  std::vector<json::Json> items;
  try {
    auto asking = backend_.uploadsByOwner();
    cloud::GraphQLResponse response = co_await asking;
    if (response.hasErrors()) {
      std::string text;
      for (const auto& error : response.errors)
        text += (text.empty() ? "" : "; ") + error.message;
      diag("fetchMyUploads errors: " + text);
      co_return items;
    }
    const json::Json& list =
        response.data.is_object() && response.data.contains("wgsUploadsByOwner") &&
                response.data["wgsUploadsByOwner"].is_object()
            ? response.data["wgsUploadsByOwner"].value("items", json::Json::array())
            : json::Json::array();
    if (list.is_array())
      for (const json::Json& item : list)
        if (item.is_object())
          items.push_back(item);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    diag(std::string("fetchMyUploads failed: ") + e.what());
  }
  co_return items;
}

// ---- runs ----

WgsUploadService::Run& WgsUploadService::beginRun() {
  // Old runs are freed here and not at their own end, because runBody is itself a task in the
  // run's scope and would destroy the frame it is executing in.
  std::erase_if(runs_,
                [](const std::unique_ptr<Run>& r) { return r->ended && r->scope.running() == 0; });
  runs_.push_back(std::make_unique<Run>(timing_.connectTimeout));
  // The pointer stays valid when runs_ grows, since the vector moves only the owning pointers.
  run_ = runs_.back().get();
  // Samples from before a pause would count the idle time and lower the speed.
  samples_.clear();
  return *run_;
}

void WgsUploadService::startRun() {
  if (!job_ || run_ != nullptr)
    return;
  Run& run = beginRun();
  run.scope.spawn(runBody(run));
}

// Asks the run to stop but does not wait for it: run_ is cleared later, when the run's own
// coroutine ends.
void WgsUploadService::stopRun(Run& run) {
  // Set before anything is cancelled, so each coroutine woken by it already sees the stop and does
  // not report a failure.
  run.stop = true;
  std::map<std::int64_t, async::Cancellable> active;
  // Moved to a local map because putPart erases its entry from run.active, which must not happen
  // to the map being walked.
  active.swap(run.active);
  for (auto& [n, request] : active)
    request.cancel();
  run.inFlight.clear();
  run.scope.cancelAll();
  if (dirty_)
    saveNow();
}

// Starts from the server's list of parts, not from the saved one, so it continues correctly even
// if the last save is missing some. Its end, shared by success, failure and stop, releases the
// run, writes a pending save and starts a resume asked for in the meantime.
async::Task<void> WgsUploadService::runBody(Run& run) {
  std::exception_ptr failure;
  try {
    set(WgsUploadPhase::uploading);
    auto listing = withRetry(run, {{"action", "listParts"}, {"custID", job_->custID}});
    json::Json listed = co_await listing;
    std::string status =
        listed.value("status", json::Json()).is_string() ? listed["status"].get<std::string>() : "";
    if (status == "uploaded" || status == "registered") {
      finish();
    } else if (status == "expired" || status == "aborted" || status == "cancelled") {
      // The job is removed before the error is shown, since an upload the server has closed cannot
      // be resumed.
      clear();
      set(WgsUploadPhase::error,
          status == "expired"
              ? "This upload expired after 7 days without finishing. Please start it again."
              : "This upload was cancelled. Please start it again.");
    } else if (status != "uploading") {
      // A status this version does not know: keep the job, the user may resume later.
      set(WgsUploadPhase::error,
          "The server reports this upload as \"" + status + "\". Please try again later.");
    } else {
      job_->etags.clear();
      for (const json::Json& part : decodeList(listed.value("parts", json::Json()))) {
        if (!part.is_object())
          continue;
        std::int64_t n = integerOf(part.value("n", json::Json()));
        std::int64_t size = integerOf(part.value("size", json::Json()));
        const json::Json& etag = part.value("etag", json::Json());
        // A part counts only with a number in range, exactly the length planned for it and a
        // usable ETag. Any other is sent again.
        if (n >= 1 && n <= job_->totalParts && size == job_->partLength(n) && etag.is_string() &&
            !isBlankEtag(etag.get<std::string>()))
          job_->etags[n] = etag.get<std::string>();
      }
      saveNow();
      // With parts 1 and 3 of 4 listed, this becomes 2 and 4.
      run.missing.clear();
      for (std::int64_t n = 1; n <= job_->totalParts; ++n)
        if (!job_->etags.contains(n))
          run.missing.push_back(n);
      std::vector<async::Task<void>> workers;
      // Workers that find nothing left return at once, so with no missing part the run goes
      // straight on to completing.
      for (int i = 0; i < kWorkers; ++i)
        workers.push_back(worker(run));
      auto all = async::whenAll(std::move(workers));
      co_await all;
      // Workers also return normally after a stop, so having waited for all of them does not prove
      // that every part was sent.
      if (!run.stop) {
        set(WgsUploadPhase::finalizing);
        json::Json parts = json::Json::array();
        // Parts go out in ascending order, and at() throws if an ETag is missing, so an incomplete
        // list is never sent.
        for (std::int64_t n = 1; n <= job_->totalParts; ++n)
          parts.push_back({{"n", n}, {"etag", job_->etags.at(n)}});
        auto completing = withRetry(
            run, {{"action", "complete"}, {"custID", job_->custID}, {"parts", parts.dump()}}, true);
        co_await completing;
        finish();
      }
    }
  } catch (const Stopped&) {
  } catch (const async::CancelledError&) {
  } catch (...) {
    failure = std::current_exception();
  }
  // After a stop, failures are mostly the result of the cancelled requests and must not replace
  // the paused or idle phase.
  if (failure && !run.stop) {
    diag("Upload stopped with error: " + textOf(failure));
    set(WgsUploadPhase::error, textOf(failure));
  }
  run.ended = true;
  run.inFlight.clear();
  run.active.clear();
  if (run_ == &run)
    run_ = nullptr;
  if (dirty_)
    saveNow();
  notify();
  if (resumeWhenEnded_) {
    resumeWhenEnded_ = false;
    // Waits for one turn of the main loop so that this coroutine can finish first. It belongs to
    // the service's scope, as the run's own scope is ending.
    scope_.spawn([](WgsUploadService* self) -> async::Task<void> {
      auto yield = async::sleepFor(0ms);
      co_await yield;
      auto resuming = self->resume();
      co_await resuming;
    }(this));
  }
}

// Nothing suspends between the bounds check and the increment, so two workers never take the same
// part.
async::Task<void> WgsUploadService::worker(Run& run) {
  while (!run.stop) {
    if (run.next >= run.missing.size())
      co_return;
    std::int64_t n = run.missing[run.next++];
    auto sending = uploadPartWithRetry(run, n);
    co_await sending;
  }
}

// The second callback decides what follows a failure: returning means another attempt, throwing
// gives the part up and ends the run. Transient failures are retried without a limit.
async::Task<void> WgsUploadService::uploadPartWithRetry(Run& run, std::int64_t n) {
  int expired = 0;
  auto sending = retrying(
      run, [this, &run, n] { return sendPart(run, n); },
      [this, &run, n, &expired](const std::exception_ptr& failure) {
        try {
          std::rethrow_exception(failure);
        } catch (const UrlExpired&) {
          // The first refusal just fetches a new address and tries again at once; from the second
          // on, each one also counts as a failure and causes a back-off.
          run.urls.erase(n);
          if (++expired > 1)
            onFailure(run, "Signed address refused for part " + std::to_string(n));
        } catch (const BadChecksum&) {
          if (++run.badChecksums[n] > kMaxChecksumResends) {
            throw WgsUploadException("Part " + std::to_string(n) +
                                     " kept arriving damaged at the server, so the upload stopped. "
                                     "Please try again later.");
          }
          diag("Part " + std::to_string(n) + " checksum mismatch; re-uploading");
        } catch (...) {
          if (!isTransient(failure))
            throw;
          onFailure(run, textOf(failure));
        }
      });
  co_await sending;
}

async::Task<void> WgsUploadService::sendPart(Run& run, std::int64_t n) {
  auto signing = urlFor(run, n);
  std::string url = co_await signing;
  auto putting = putPart(run, n, std::move(url));
  std::string etag = co_await putting;
  // Recorded only after putPart has accepted the response, so the job never lists a part that
  // failed its check.
  job_->etags[n] = etag;
  requestSave();
}

// Returns a cached address while it is fresh, otherwise has a batch signed and caches it for the
// parts that follow.
async::Task<std::string> WgsUploadService::urlFor(Run& run, std::int64_t n) {
  auto cached = run.urls.find(n);
  if (cached != run.urls.end() &&
      clock_.monotonicNow() - cached->second.first < timing_.urlLifetime)
    co_return cached->second.second;
  json::Json numbers = json::Json::array();
  // Asks for this part and the later ones not yet stored, up to 100. For part 5 of 8 with part 6
  // stored, that is 5, 7 and 8.
  for (std::int64_t k = n; k <= job_->totalParts && numbers.size() < kSignBatch; ++k)
    if (k == n || !job_->etags.contains(k))
      numbers.push_back(k);
  auto asking =
      mutate({{"action", "signParts"}, {"custID", job_->custID}, {"partNumbers", numbers}});
  json::Json answer = co_await asking;
  // A cancel during the wait may have removed the job, so this check comes before any further
  // step.
  if (run.stop)
    throw Stopped();
  std::string status =
      answer.value("status", json::Json()).is_string() ? answer["status"].get<std::string>() : "";
  // Not retried: isTransient refuses this exception type, and the run ends in the error phase.
  if (status != "uploading")
    throw WgsUploadException("Upload is " + status + " on the server.");
  auto now = clock_.monotonicNow();
  for (const json::Json& entry : decodeList(answer.value("urls", json::Json()))) {
    if (entry.is_object() && entry.value("url", json::Json()).is_string())
      run.urls[integerOf(entry.value("n", json::Json()))] = {now, entry["url"].get<std::string>()};
  }
  auto found = run.urls.find(n);
  if (found == run.urls.end())
    throw TransientError("No URL returned for part");
  co_return found->second.second;
}

// Sends one part and returns its ETag. The body is read straight from the file, and the digest
// handed over with it yields the MD5 to compare with the server's answer.
async::Task<std::string> WgsUploadService::putPart(Run& run, std::int64_t n, std::string url) {
  // Shared by this frame, the progress callback and the timer, each holding its own reference,
  // since they need not end together.
  struct Watch {
    async::Clock::MonotonicTime lastProgress;
    bool stalled = false;
    async::Cancellable abort = async::Cancellable::create();
    async::Clock* clock = nullptr;
    std::chrono::milliseconds limit{};
  };
  auto watch = std::make_shared<Watch>();
  watch->lastProgress = clock_.monotonicNow();
  watch->clock = &clock_;
  watch->limit = timing_.stallLimit;
  auto digest = std::make_shared<PartDigest>();

  http::Request request = http::Request::put(std::move(url));
  request.upload = http::FileRegion{job_->path, static_cast<std::uint64_t>(job_->partOffset(n)),
                                    static_cast<std::uint64_t>(job_->partLength(n)), digest};
  request.abortSignal = watch->abort;
  request.onProgress = [this, &run, n, watch](std::uint64_t sent, std::uint64_t) {
    watch->lastProgress = clock_.monotonicNow();
    setInFlight(run, n, static_cast<std::int64_t>(sent));
  };
  // Registered before sending, so that stopRun can abort the request at any moment from here on.
  run.active[n] = watch->abort;
  // Removed with this frame, also when the run's scope destroys it without resuming it.
  struct Watchdog {
    guint id = 0;
    ~Watchdog() {
      if (id != 0)
        g_source_remove(id);
    }
  } watchdog;
  // Looks at the last progress once per period, so a stall is noticed between one limit and one
  // limit plus one period after it began. The timer owns a copy of the shared pointer, which the
  // last callback deletes when the source is removed.
  watchdog.id = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(timing_.watchdogPeriod.count()),
      +[](gpointer data) -> gboolean {
        Watch& w = **static_cast<std::shared_ptr<Watch>*>(data);
        if (w.clock->monotonicNow() - w.lastProgress > w.limit) {
          // Set before the abort, so the failure it causes can be told from other ones.
          w.stalled = true;
          w.abort.cancel();
        }
        // The source stays alive even after a stall, so its id is still valid when it is removed
        // below.
        return G_SOURCE_CONTINUE;
      },
      new std::shared_ptr<Watch>(watch),
      +[](gpointer data) { delete static_cast<std::shared_ptr<Watch>*>(data); });

  std::exception_ptr failure;
  http::Response response;
  try {
    auto sending = run.client.send(std::move(request));
    response = co_await sending;
  } catch (...) {
    failure = std::current_exception();
  }
  g_source_remove(watchdog.id);
  // Zeroed so that the destructor does not remove the source a second time.
  watchdog.id = 0;
  run.active.erase(n);
  if (!run.stop)
    setInFlight(run, n, 0);
  // Comes before any look at the failure or the job: a cancel may already have cleared the job,
  // and an aborted request is no error.
  if (run.stop)
    throw Stopped();
  if (failure) {
    // Turns the abort made by the watchdog into a failure that is retried.
    if (watch->stalled)
      throw TransientError("Upload stalled");
    // Retrying cannot help when the file has become shorter than the job says, so this ends the
    // upload.
    if (fileShorterThanJob())
      throw FileEndedEarly();
    std::rethrow_exception(failure);
  }
  std::string body = response.body.size() > 200 ? response.body.substr(0, 200) : response.body;
  if (response.status == 403)
    throw UrlExpired();
  if (response.status == 404)
    throw WgsUploadException("The upload session is no longer available on the server.");
  if (response.status == 400 || response.status == 411 || response.status == 413) {
    throw WgsUploadException("The storage server refused part " + std::to_string(n) + " (HTTP " +
                             std::to_string(response.status) + "): " + body);
  }
  // All remaining statuses, such as 500 or 503, are tried again after a back-off.
  if (response.status != 200) {
    throw TransientError("S3 returned " + std::to_string(response.status) + " for part " +
                         std::to_string(n) + ": " + body);
  }
  std::optional<std::string> etag = response.headers.get("etag");
  if (!etag)
    throw TransientError("S3 response had no ETag");
  std::string bare = *etag;
  std::erase(bare, '"');
  // Quotes are removed only for the comparison; the ETag is returned as received, for use when
  // completing. One that is not in MD5 form cannot be compared and is accepted as it is.
  if (isMd5Hex(bare) && bare != digest->hex())
    throw BadChecksum();
  co_return *etag;
}

// Sends one request without retrying. Error texts are joined with "; " and sorted by
// hasTransientText into failures worth another try and final ones; an answer without the expected
// object counts as the former.
async::Task<json::Json> WgsUploadService::mutate(json::Json variables) {
  auto asking = backend_.wgsUpload(std::move(variables));
  cloud::GraphQLResponse response = co_await asking;
  if (response.hasErrors()) {
    std::string text;
    for (const auto& error : response.errors)
      text += (text.empty() ? "" : "; ") + error.message;
    if (hasTransientText(text))
      throw TransientError(text);
    throw WgsUploadException(text);
  }
  if (!response.data.is_object() || !response.data.contains("wgsUpload") ||
      !response.data["wgsUpload"].is_object())
    throw TransientError("No response from server");
  co_return response.data["wgsUpload"];
}

// The callbacks refer to variables and answer in this frame, which is valid because the frame
// waits until retrying has finished.
async::Task<json::Json> WgsUploadService::withRetry(Run& run, json::Json variables,
                                                    bool finalizing) {
  json::Json answer;
  auto asking = retrying(
      run, [this, &run, &variables, &answer] { return mutateInto(run, variables, answer); },
      [this, &run, finalizing](const std::exception_ptr& failure) {
        // When completing, an error that mentions "finalized" is retried as well, although its
        // type alone would end the run.
        bool retry = isTransient(failure) ||
                     (finalizing && textOf(failure).find("finalized") != std::string::npos);
        if (!retry)
          std::rethrow_exception(failure);
        onFailure(run, textOf(failure));
      });
  co_await asking;
  co_return answer;
}

async::Task<void> WgsUploadService::mutateInto(Run& run, const json::Json& variables,
                                               json::Json& answer) {
  auto asking = mutate(variables);
  // The variables are copied for each attempt, so every retry sends the same request.
  answer = co_await asking;
  if (run.stop)
    throw Stopped();
}

// Repeats the attempt until it succeeds, the run stops or onFailed throws. Success is the only
// normal return; a stop always leaves by an exception, so callers never mistake it for a result.
async::Task<void> WgsUploadService::retrying(
    Run& run, std::function<async::Task<void>()> attempt,
    std::function<void(const std::exception_ptr&)> onFailed) {
  while (!run.stop) {
    // Waited for before the first attempt too, so a worker starting a new part respects a back-off
    // caused by another.
    auto waiting = waitForBackoff(run);
    co_await waiting;
    std::exception_ptr failure;
    try {
      auto trying = attempt();
      co_await trying;
      onSuccess();
      co_return;
    } catch (const Stopped&) {
      throw;
    } catch (...) {
      // Cancellation must leave the loop here and not reach onFailed, which could take it for a
      // failure.
      async::rethrowIfCancelled();
      failure = std::current_exception();
    }
    onFailed(failure);
  }
  throw Stopped();
}

// Sleeps in short steps because the deadline may be moved on by another worker, and so that a stop
// is noticed soon.
async::Task<void> WgsUploadService::waitForBackoff(Run& run) {
  while (clock_.monotonicNow() < run.backoffUntil) {
    if (run.stop)
      throw Stopped();
    auto pause = async::sleepFor(timing_.backoffPoll);
    co_await pause;
  }
  if (run.stop)
    throw Stopped();
}

void WgsUploadService::onSuccess() {
  if (run_ != nullptr)
    run_->failures = 0;
  // Only this phase is changed, so a late success cannot undo a phase such as paused or
  // finalizing.
  if (phase_ == WgsUploadPhase::reconnecting)
    set(WgsUploadPhase::uploading);
}

void WgsUploadService::onFailure(Run& run, const std::string& error) {
  run.failures += 1;
  // Doubles with each failure up to a cap: 2, 4, 8, 16, 32, then 60 units. The count covers the
  // whole run, so four workers failing together already reach 16. Limiting the shift to 6 keeps it
  // from overflowing.
  std::int64_t units = std::min<std::int64_t>(std::int64_t{1} << std::min(run.failures, 6), 60);
  static std::mt19937 random{std::random_device{}()};
  auto jitter = std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 999)(random));
  auto delay = timing_.backoffUnit * units;
  auto until = clock_.monotonicNow() + delay +
               std::chrono::duration_cast<std::chrono::milliseconds>(
                   jitter * timing_.backoffUnit.count() / 1000);
  // Never shortens a longer wait that another worker has already set.
  run.backoffUntil = std::max(run.backoffUntil, until);
  diag("Transient failure #" + std::to_string(run.failures) + ": " + error);
  // A stopped or replaced run must not change the phase shown for the current state.
  if (&run == run_ && !run.stop)
    set(WgsUploadPhase::reconnecting,
        "Connection lost – retrying in " + std::to_string(units) + "s");
}

// Ignores progress that arrives after a stop, which would bring back entries stopRun has cleared.
// Zero bytes remove the part, after success and failure alike.
void WgsUploadService::setInFlight(Run& run, std::int64_t n, std::int64_t bytes) {
  if (run.stop)
    return;
  if (bytes == 0)
    run.inFlight.erase(n);
  else
    run.inFlight[n] = bytes;
  samples_.emplace_back(clock_.monotonicNow(), uploadedBytes());
  notify();
}

// The job stays in memory so that the finished upload can still be shown; only the saved entry is
// removed.
void WgsUploadService::finish() {
  set(WgsUploadPhase::done);
  // Otherwise a save still waiting would write the finished job back.
  dirty_ = false;
  keep(std::nullopt);
}

// Does not notify; callers follow it with set(), so listeners see the removed job and the new
// phase together.
void WgsUploadService::clear() {
  dirty_ = false;
  keep(std::nullopt);
  job_.reset();
  samples_.clear();
}

// Limits how often the job is written while parts complete. If the interval were 5 s and the last
// save 2 s ago, one write would follow in 3 s and cover every part finished until then.
void WgsUploadService::requestSave() {
  dirty_ = true;
  if (saveScheduled_)
    return;
  auto since = clock_.monotonicNow() - lastSave_;
  if (since >= timing_.saveInterval) {
    saveNow();
    return;
  }
  saveScheduled_ = true;
  scope_.spawn(saveLater(
      std::chrono::duration_cast<std::chrono::milliseconds>(timing_.saveInterval - since)));
}

async::Task<void> WgsUploadService::saveLater(std::chrono::milliseconds delay) {
  auto pause = async::sleepFor(delay);
  co_await pause;
  // Cleared first, so that later requests can schedule again. Nothing is written if another save
  // has already covered the changes.
  saveScheduled_ = false;
  if (dirty_)
    saveNow();
}

void WgsUploadService::saveNow() {
  dirty_ = false;
  lastSave_ = clock_.monotonicNow();
  if (!job_)
    return;
  keep(job_->toJson().dump());
}

// An empty entry removes the saved job. A failed write is only logged, as the upload can go on
// without it.
void WgsUploadService::keep(std::optional<std::string> entry) {
  // The entry changes at once; the file is written on a worker thread (a disk busy with other
  // writes would hold the main loop for seconds), newest state last.
  scope_.spawn(
      [](prefs::AsyncPreferences store, std::optional<std::string> entry) -> async::Task<void> {
        std::string failure;
        try {
          auto writing =
              entry ? store.set(kPreferenceKey, std::move(*entry)) : store.remove(kPreferenceKey);
          co_await writing;
          co_return;
        } catch (const std::exception& e) {
          async::rethrowIfCancelled();
          failure = e.what();
        }
        diag("Could not keep the job: " + failure);
      }(prefs::AsyncPreferences(preferences_), std::move(entry)));
}

// Tells a truncated file from a network failure. Without a job, or if the file cannot be found,
// the answer is false.
bool WgsUploadService::fileShorterThanJob() const {
  std::optional<FileStamp> stamp = job_ ? stampOf(job_->path) : std::nullopt;
  return stamp && stamp->size < job_->sizeBytes;
}

const char* phaseName(WgsUploadPhase phase) {
  switch (phase) {
    case WgsUploadPhase::idle:
      return "idle";
    case WgsUploadPhase::starting:
      return "starting";
    case WgsUploadPhase::uploading:
      return "uploading";
    case WgsUploadPhase::reconnecting:
      return "reconnecting";
    case WgsUploadPhase::paused:
      return "paused";
    case WgsUploadPhase::finalizing:
      return "finalizing";
    case WgsUploadPhase::done:
      return "done";
    case WgsUploadPhase::error:
      return "error";
    case WgsUploadPhase::fileMismatch:
      return "fileMismatch";
  }
  // Reached only by a value outside the enumeration. With no default case in the switch, compilers
  // can warn when a new phase is not handled.
  return "idle";
}

}  // namespace ov::upload
