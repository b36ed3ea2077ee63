/*
 * Runs the watch-link commands as coroutines on one task scope and keeps their results in state_,
 * emitting changed_ so that a view can redraw. Most commands check a guard and then spawn a task
 * that calls the service. A failed load ends in loadError, other failures become a message, and
 * each handler lets a cancellation through first. Approval, finished pairing and removal lead back
 * to load(), which replaces the account list. tickerGeneration_ ties a countdown to the code it
 * was started for.
 */
#include "app/watch_link/watch_link_model.h"

#include "app/watch_link/watch_link_rules.h"
#include "platform/async/rethrow_if_cancelled.h"

namespace ov {

WatchLinkModel::WatchLinkModel(GarminService service, std::optional<std::string> custID,
                               async::Clock& clock, async::TimerSource& timers)
    : service_(std::move(service)), custID_(std::move(custID)), clock_(clock), timers_(timers) {}

// The pointer leads into state_.accounts and is valid only until load() moves a new list in, so
// don't keep it across a co_await.
const WatchAccount* WatchLinkModel::account(const std::string& custID) const {
  for (const WatchAccount& entry : state_.accounts) {
    if (entry.custID == custID)
      return &entry;
  }
  return nullptr;
}

const WatchAccount* WatchLinkModel::current() const {
  return state_.selected ? account(*state_.selected) : nullptr;
}

std::vector<const WatchAccount*> WatchLinkModel::elsewhere() const {
  std::vector<const WatchAccount*> out;
  for (const WatchAccount& entry : state_.accounts) {
    // With nothing selected, the comparison with the empty optional is true for each entry, so all
    // accounts with a watch are listed.
    if (entry.custID != state_.selected && entry.hasWatch())
      out.push_back(&entry);
  }
  return out;
}

int WatchLinkModel::secondsLeft() const {
  if (!state_.expiresAt)
    return 0;
  // The cast drops fractions: 1.9 seconds left give 1, and 0.9 give 0, which codeExpired() already
  // counts as expired.
  const auto left =
      std::chrono::duration_cast<std::chrono::seconds>(*state_.expiresAt - clock_.monotonicNow());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

void WatchLinkModel::start() {
  scope_.spawn(load());
}
void WatchLinkModel::retry() {
  scope_.spawn(load());
}

async::Task<void> WatchLinkModel::load() {
  state_.loading = true;
  state_.loadError.reset();
  changed_.emit();
  try {
    auto fetching = service_.watchAccounts();
    std::vector<WatchAccount> accounts = co_await fetching;
    // The choice must come before the move below, which empties the local list. If the fetch
    // throws, neither field is touched and the earlier list stays.
    state_.selected = defaultWatchAccount(accounts, custID_, state_.selected);
    state_.accounts = std::move(accounts);
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    state_.loadError = std::string("Could not load your accounts: ") + error.what();
  }
  state_.loading = false;
  changed_.emit();
}

void WatchLinkModel::select(const std::string& custID) {
  if (state_.code)
    return;
  state_.selected = custID;
  changed_.emit();
}

void WatchLinkModel::setLinkCode(std::string text) {
  state_.linkCode = std::move(text);
}

void WatchLinkModel::approveLink(const std::string& custID) {
  if (state_.approving)
    return;
  const WatchAccount* target = account(custID);
  if (target == nullptr)
    return;
  const std::optional<std::string> code = watchLinkCode(state_.linkCode);
  if (!code) {
    message_.emit("Enter the 4-digit code shown on your watch.");
    return;
  }
  // approve() takes the account and code by value, so its copies survive a reload that replaces
  // the list while it waits.
  scope_.spawn(approve(*target, *code));
}

async::Task<void> WatchLinkModel::approve(WatchAccount target, std::string code) {
  state_.approving = true;
  changed_.emit();
  try {
    auto approving = service_.approveLink(target.custID, code);
    co_await approving;
    // Cleared only on success; after a failure the typed digits stay for another try.
    state_.linkCode.clear();
    state_.approving = false;
    changed_.emit();
    message_.emit("Approved. Your watch connects to " + target.label + " in a few seconds.");
    // The wait is a task of its own, so approving is already false and another code can be
    // approved meanwhile.
    scope_.spawn(reloadLater());
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    state_.approving = false;
    changed_.emit();
    message_.emit(error.what());
  }
}

async::Task<void> WatchLinkModel::reloadLater() {
  auto waiting = timers_.after(kReloadAfterApproval);
  co_await waiting;
  auto loading = load();
  co_await loading;
}

void WatchLinkModel::getCode(const std::string& custID) {
  if (!state_.gettingCode)
    scope_.spawn(requestCode(custID));
}

async::Task<void> WatchLinkModel::requestCode(std::string custID) {
  state_.gettingCode = true;
  changed_.emit();
  try {
    auto starting = service_.startPairing(custID);
    PairingCode code = co_await starting;
    // A new generation makes a ticker still running for an earlier code stop at its next wake-up.
    // The deadline is on the monotonic clock, so changing the system time doesn't move it.
    ++tickerGeneration_;
    state_.expiresAt = clock_.monotonicNow() + std::chrono::seconds(code.expiresIn);
    state_.code = std::move(code);
    state_.codeFor = custID;
    state_.gettingCode = false;
    changed_.emit();
    scope_.spawn(tick());
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    state_.gettingCode = false;
    changed_.emit();
    message_.emit(std::string("Could not get a code: ") + error.what());
  }
}

async::Task<void> WatchLinkModel::tick() {
  // Copied once at the start and compared after each wait. The time left is read from the clock
  // each round, so late timers don't add up, and the last emit comes with 0 seconds left to let
  // the view show the expiry.
  const unsigned generation = tickerGeneration_;
  for (;;) {
    auto waiting = timers_.after(std::chrono::seconds(1));
    co_await waiting;
    if (generation != tickerGeneration_)
      co_return;
    const bool done = secondsLeft() < 1;
    changed_.emit();
    if (done)
      co_return;
  }
}

void WatchLinkModel::finishPairing() {
  // Ends the running ticker. Clearing the code also lets select() work again; the redraw comes
  // from the emit at the start of load().
  ++tickerGeneration_;
  state_.code.reset();
  state_.codeFor.reset();
  state_.expiresAt.reset();
  scope_.spawn(load());
}

void WatchLinkModel::disconnect(const std::string& custID, const std::string& deviceId) {
  scope_.spawn(revoke(custID, deviceId));
}

async::Task<void> WatchLinkModel::revoke(std::string custID, std::string deviceId) {
  try {
    auto revoking = service_.revokeDevice(custID, deviceId);
    co_await revoking;
    message_.emit("Watch disconnected");
    // load() stores a failed fetch in loadError itself, so the handler below reports a failed
    // removal, not a failed reload.
    auto loading = load();
    co_await loading;
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    message_.emit(std::string("Could not disconnect: ") + error.what());
  }
}

}  // namespace ov
