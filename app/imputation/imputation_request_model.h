#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>

#include "app/imputation/data_request_gateway.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"
#include "platform/json/json.h"

namespace ov {

// What the imputation screen shows, derived from its state.
struct ImputationView {
  std::string headline;
  std::string explanation;
  std::optional<std::string> reason;       // "Reason: ..." in red
  bool progress = false;                   // the loading picture in the card
  std::optional<std::string> buttonLabel;  // none: no button
};

// The imputation request of one genome: the newest request, creating one, and following it while
// it runs (5 s after a creation, then every 60 s while it is active). No GTK here.
//
// Destroying the model cancels its look-ups and its timer: answers that come later change nothing.
class ImputationRequestModel {
 public:
  static constexpr const char* kReportType = "imputation";
  static constexpr std::chrono::seconds kFirstPoll{5};
  static constexpr std::chrono::seconds kPollInterval{60};

  struct State {
    bool loading = true;
    bool requesting = false;
    std::optional<json::Json> latest;
  };

  ImputationRequestModel(std::string custID, GraphQLSend send, async::TimerSource& timers);
  ~ImputationRequestModel();
  ImputationRequestModel(const ImputationRequestModel&) = delete;
  ImputationRequestModel& operator=(const ImputationRequestModel&) = delete;

  const State& state() const { return state_; }
  const std::string& custID() const { return custID_; }
  std::optional<std::string> status() const;
  // Pending or processing; also restoring and pending_summary, which are steps of a running job.
  bool active() const;
  ImputationView view() const;

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const TransientMessage&)>& signal_message() { return message_; }

  // Commands of the screen; each runs in the model's own scope.
  void open();
  void request();

  // The steps, awaitable for tests.
  async::Task<void> fetchLatest();
  async::Task<void> requestImputation();

 private:
  void changed() { changed_.emit(); }
  // A diagnostic line, with the genome id shortened.
  void note(const std::string& line) const;
  void say(std::string text) { message_.emit(TransientMessage{std::move(text)}); }
  // Cancels the timer and arms a new one that runs the look-up after `delay`.
  void armPoll(std::chrono::milliseconds delay);
  async::Task<void> pollAfter(std::chrono::milliseconds delay);

  std::string custID_;
  GraphQLSend send_;
  async::TimerSource& timers_;
  State state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const TransientMessage&)> message_;
  async::TaskScope pollScope_{"ImputationPoll"};
  async::TaskScope scope_{"ImputationRequest"};
};

// The texts of a status (none: the idle texts).
ImputationView imputationViewOf(const std::optional<std::string>& status,
                                const std::optional<std::string>& lastError, bool requesting);

}  // namespace ov
