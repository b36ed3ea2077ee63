#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/upload/wgs_upload_backend.h"
#include "app/upload/wgs_upload_job.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/json/json_text.h"

namespace ov::prefs {
class Preferences;
}

namespace ov::upload {

enum class WgsUploadPhase {
  idle,
  starting,
  uploading,
  reconnecting,
  paused,
  finalizing,
  done,
  error,
  fileMismatch
};

// The waits of the transfer; tests shorten them.
struct WgsUploadTiming {
  std::chrono::milliseconds backoffUnit{1000};  // a delay is unit * 2^min(failures, 6), <= 60 units
  std::chrono::milliseconds backoffPoll{500};
  std::chrono::milliseconds watchdogPeriod{10000};
  std::chrono::milliseconds stallLimit{120000};
  std::chrono::milliseconds saveInterval{1000};
  std::chrono::milliseconds connectTimeout{30000};
  std::chrono::minutes urlLifetime{50};
};

// Uploads one whole-genome file at a time to object storage as a resumable multipart upload:
// four parts at a time, each PUT to a signed address and checked against the MD5 of the bytes
// sent. The job is kept in the preferences ("wgs_upload_job") so that a restart, a pause or a
// lost connection continues with the missing parts. Everything runs on the main loop; listeners
// are told of every change of phase, job or progress.
class WgsUploadService {
 public:
  static constexpr const char* kPreferenceKey = "wgs_upload_job";

  WgsUploadService(WgsUploadBackend& backend, prefs::Preferences& preferences, async::Clock& clock,
                   WgsUploadTiming timing = {});
  // Stops a running upload and writes the job's last state.
  ~WgsUploadService();
  WgsUploadService(const WgsUploadService&) = delete;
  WgsUploadService& operator=(const WgsUploadService&) = delete;

  using Listener = std::function<void()>;
  int addListener(Listener listener);
  void removeListener(int id);

  WgsUploadPhase phase() const { return phase_; }
  const std::optional<std::string>& message() const { return message_; }
  const WgsUploadJob* job() const { return job_ ? &*job_ : nullptr; }
  bool running() const;

  // Checks the file, opens the server upload, keeps the job and starts sending. Throws
  // WgsUploadException (or the file system's error) when refused.
  async::Task<void> startNew(std::string path);
  // Continues the kept job when its file is unchanged, else phase fileMismatch.
  async::Task<void> resume();
  void pause();
  // Stops, forgets the job and asks the server to drop what it holds.
  async::Task<void> cancel();
  // The job's file at a new place (the same size and modification time).
  async::Task<void> relocate(std::string path);
  // Forgets a job that is not being sent, without asking the server.
  void dismiss();
  // Reads the kept job at start-up (phase paused); an unreadable entry is logged and left.
  void loadSavedJob();

  double progress() const;
  std::int64_t uploadedBytes() const;
  double bytesPerSecond() const;
  std::optional<std::chrono::seconds> eta() const;

  // The user's newest server uploads (maps with custID, fileName, status, ...); empty on failure.
  async::Task<std::vector<json::Json>> fetchMyUploads();
  static async::Task<std::string> detectFormat(std::string path);

 private:
  struct Run;
  class Stopped;

  void set(WgsUploadPhase phase, std::optional<std::string> message = std::nullopt);
  void notify();
  Run& beginRun();
  void startRun();
  async::Task<void> runBody(Run& run);
  async::Task<void> worker(Run& run);
  async::Task<void> uploadPartWithRetry(Run& run, std::int64_t n);
  async::Task<void> sendPart(Run& run, std::int64_t n);
  async::Task<std::string> urlFor(Run& run, std::int64_t n);
  async::Task<std::string> putPart(Run& run, std::int64_t n, std::string url);
  async::Task<json::Json> mutate(json::Json variables);
  async::Task<json::Json> withRetry(Run& run, json::Json variables, bool finalizing = false);
  async::Task<void> mutateInto(Run& run, const json::Json& variables, json::Json& answer);
  // Tries `attempt` after each back-off until it succeeds; `onFailed` rethrows a failure that
  // ends the run, or returns to try again. Stops and cancellations always end it.
  async::Task<void> retrying(Run& run, std::function<async::Task<void>()> attempt,
                             std::function<void(const std::exception_ptr&)> onFailed);
  async::Task<void> waitForBackoff(Run& run);
  async::Task<void> startServerUpload(Run& run, std::string path, std::string format,
                                      async::Completer<std::exception_ptr> started);
  void onSuccess();
  void onFailure(Run& run, const std::string& error);
  void setInFlight(Run& run, std::int64_t n, std::int64_t bytes);
  void stopRun(Run& run);
  void finish();
  void clear();
  void requestSave();
  void saveNow();
  // Writes the kept job (none: removes it) without holding the main loop.
  void keep(std::optional<std::string> entry);
  async::Task<void> saveLater(std::chrono::milliseconds delay);
  bool fileShorterThanJob() const;

  WgsUploadBackend& backend_;
  prefs::Preferences& preferences_;
  async::Clock& clock_;
  WgsUploadTiming timing_;
  WgsUploadPhase phase_ = WgsUploadPhase::idle;
  std::optional<std::string> message_;
  std::optional<WgsUploadJob> job_;
  Run* run_ = nullptr;  // the run in progress (also while it winds down)
  bool resumeWhenEnded_ = false;
  mutable std::vector<std::pair<async::Clock::MonotonicTime, std::int64_t>> samples_;
  std::map<int, Listener> listeners_;
  int nextListener_ = 1;
  bool saveScheduled_ = false;
  bool dirty_ = false;
  async::Clock::MonotonicTime lastSave_{};
  std::vector<std::unique_ptr<Run>> runs_;
  async::TaskScope scope_{"WgsUpload"};
};

const char* phaseName(WgsUploadPhase phase);

}  // namespace ov::upload
