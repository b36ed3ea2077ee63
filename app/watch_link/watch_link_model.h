#pragma once

#include <sigc++/signal.h>

#include <optional>
#include <string>
#include <vector>

#include "app/watch_link/garmin_service.h"
#include "platform/async/clock.h"
#include "platform/async/task_scope.h"
#include "platform/async/timer_source.h"

namespace ov {

// The watch link screen's state and commands, without widgets: the accounts as the watch-link
// service lists them, the chosen one, a pairing code with its countdown, link approvals and
// removals.
class WatchLinkModel {
 public:
  struct State {
    std::vector<WatchAccount> accounts;
    std::optional<std::string> selected;
    bool loading = true;
    std::optional<std::string> loadError;
    std::optional<PairingCode> code;
    std::optional<std::string> codeFor;
    std::optional<async::Clock::MonotonicTime> expiresAt;
    bool gettingCode = false;
    bool approving = false;
    std::string linkCode;  // the 4-digit field
  };

  WatchLinkModel(GarminService service, std::optional<std::string> custID, async::Clock& clock,
                 async::TimerSource& timers);

  const State& state() const { return state_; }
  const std::optional<std::string>& screenCustID() const { return custID_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  // A transient message to show.
  sigc::signal<void(const std::string&)>& signal_message() { return message_; }

  const WatchAccount* current() const;
  // The other accounts with a paired watch, in list order.
  std::vector<const WatchAccount*> elsewhere() const;
  int secondsLeft() const;
  bool codeExpired() const { return secondsLeft() < 1; }
  // The picker is shown only without a genome of the screen's own and with several accounts.
  bool showsPicker() const { return !custID_ && state_.accounts.size() > 1; }

  void start();
  void retry();
  // Ignored while a pairing code is shown.
  void select(const std::string& custID);
  void setLinkCode(std::string text);
  void approveLink(const std::string& custID);
  void getCode(const std::string& custID);
  void finishPairing();
  // After the user said yes.
  void disconnect(const std::string& custID, const std::string& deviceId);

  static constexpr std::chrono::seconds kReloadAfterApproval{8};

 private:
  async::Task<void> load();
  async::Task<void> requestCode(std::string custID);
  async::Task<void> tick();
  async::Task<void> approve(WatchAccount account, std::string code);
  async::Task<void> reloadLater();
  async::Task<void> revoke(std::string custID, std::string deviceId);
  const WatchAccount* account(const std::string& custID) const;

  GarminService service_;
  std::optional<std::string> custID_;
  async::Clock& clock_;
  async::TimerSource& timers_;
  State state_;
  unsigned tickerGeneration_ = 0;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> message_;
  async::TaskScope scope_{"WatchLink"};
};

}  // namespace ov
