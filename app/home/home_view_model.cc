/*
 * Loads what the home screen shows and keeps its genome list and sync state current. start()
 * spawns loadHome(), which reads the email first because the account read and later rechecks
 * depend on it. Results land in state_, and changed_ tells listeners to look again. Account reads
 * go through fetchGenomes() and then updateSyncState(), which may start or end the link poll; the
 * poll's ticks lead back through recheckSync() to the same two steps. openChat() and openForums()
 * read the email anew instead of using the stored one.
 */
#include "app/home/home_view_model.h"

#include <exception>

#include "app/services/account_read_outcome.h"
#include "app/services/tester_lists.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/settings/email_allow_list.h"

namespace ov {

namespace {

std::string errorsText(const std::vector<AccountRead::Error>& errors) {
  std::string text;
  // Messages "a" and "b" give "a; b"; an empty list gives an empty string.
  for (const auto& error : errors)
    text += (text.empty() ? "" : "; ") + error.message;
  return text;
}

}  // namespace

HomeViewModel::HomeViewModel(HomeDependencies dependencies)
    : deps_(std::move(dependencies)), linkPoll_(*deps_.clock) {}

// The listener's lambda holds `this`, so it must be gone before the model is.
HomeViewModel::~HomeViewModel() {
  if (changesListener_)
    deps_.pendingSync->changes().removeListener(*changesListener_);
}

// To be called once: changesListener_ holds a single id, and the destructor removes just that one.
void HomeViewModel::start() {
  scope_.spawn(loadHome());
  changesListener_ = deps_.pendingSync->changes().addListener([this] { recheckSync(); });
  if (deps_.startActivityRecord)
    deps_.startActivityRecord();
  loadAlmanixCount();
}

void HomeViewModel::loadAlmanixCount() {
  try {
    state_.almanixCount = deps_.countAlmanix();
    changed_.emit();
  } catch (const std::exception& e) {
    // A failed count leaves almanixCount as it was and does not disturb the rest of the start-up.
    log::debugOnly(std::string("Could not count Almanix entries: ") + e.what());
  }
}

async::Task<void> HomeViewModel::loadHome() {
  std::optional<std::string> email;
  std::string failure;
  try {
    auto read = deps_.readEmail();
    email = co_await read;
  } catch (const std::exception& e) {
    // Cancellation must leave the coroutine here; swallowed, it would pass for an unreadable email
    // and the loader would run on.
    async::rethrowIfCancelled();
    failure = e.what();
    log::debugOnly("Could not read the user's attributes: " + failure);
  }
  if (email) {
    try {
      state_.watchEnabled = deps_.watchEnabledFor(*email);
      state_.email = email;
      if (deps_.registerUser)
        deps_.registerUser(*email);
      // The model is passed as a parameter because a coroutine's frame keeps its parameters, while
      // captures would die with the temporary lambda. Spawned separately, the load does not hold
      // up the genomes.
      scope_.spawn([](HomeViewModel* self) -> async::Task<void> {
        auto load = self->deps_.forumAccess->load();
        co_await load;
        self->changed_.emit();
      }(this));
      if (deps_.loadReportChatStatus) {
        scope_.spawn([](HomeViewModel* self) -> async::Task<void> {
          auto load = self->deps_.loadReportChatStatus();
          co_await load;
          self->changed_.emit();
        }(this));
      }
      auto fetch = fetchGenomes(*email);
      std::optional<std::vector<GenomeRow>> rows = co_await fetch;
      if (rows)
        state_.genomes = *rows;
      updateSyncState(rows);
      // The admin check has its own try so that its failure leaves isAdmin unchanged and stays
      // apart from the loader's other errors.
      bool admin = false;
      bool adminKnown = false;
      try {
        auto check = deps_.isCurrentUserAdmin();
        admin = co_await check;
        adminKnown = true;
      } catch (const std::exception& e) {
        async::rethrowIfCancelled();
        log::debugOnly(std::string("Error checking admin status: ") + e.what());
      }
      if (adminKnown) {
        state_.isAdmin = admin;
        log::debugOnly(std::string("User admin status: ") + (admin ? "true" : "false"));
      }
    } catch (const std::exception& e) {
      async::rethrowIfCancelled();
      log::debugOnly(std::string("Home loader: ") + e.what());
    }
  }
  // Also reached without an email or after a failed step, so the loading state ends in those cases
  // too.
  state_.loading = false;
  changed_.emit();
}

// Returns nullopt when the read failed or the session was refused, and an empty list when the
// account was read but has no genomes or is not linked yet. Callers keep their old rows on
// nullopt. The email is taken by value so that it outlives the suspension.
async::Task<std::optional<std::vector<GenomeRow>>> HomeViewModel::fetchGenomes(std::string email) {
  std::string failure;
  try {
    auto request = deps_.readAccount(email);
    AccountRead read = co_await request;
    switch (classifyAccountRead(read.httpStatus, read.errors)) {
      case AccountReadOutcome::sessionExpired:
        log::debugOnly("Session refused while loading genomes: signing in again");
        if (deps_.signInAgain)
          deps_.signInAgain();
        co_return std::nullopt;
      case AccountReadOutcome::notLinkedYet:
        state_.notLinkedYet = true;
        co_return std::vector<GenomeRow>{};
      case AccountReadOutcome::failed:
        log::debugOnly("Could not load genomes: " + errorsText(read.errors));
        co_return std::nullopt;
      case AccountReadOutcome::read:
        break;
    }
    state_.notLinkedYet = false;
    if (!read.found)
      co_return std::vector<GenomeRow>{};
    co_return genomeRowsFromAccountData(read.accountData);
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    failure = e.what();
  }
  log::debugOnly("Could not load genomes: " + failure);
  co_return std::nullopt;
}

void HomeViewModel::updateSyncState(const std::optional<std::vector<GenomeRow>>& rows) {
  // Without a fresh answer the previous reason, pending upload and poll stay as they are.
  if (!rows)
    return;
  // Must come before syncReasonFor(), which takes the pending upload as an input; notLinkedYet was
  // already set by fetchGenomes().
  state_.pendingUpload = deps_.pendingSync->check(custIdsOf(*rows));
  state_.syncReason =
      syncReasonFor(rows->size(), state_.notLinkedYet, state_.pendingUpload.has_value());
  updateLinkPoll();
}

void HomeViewModel::updateLinkPoll() {
  switch (linkPoll_.update(state_.syncReason == AccountSyncReason::linking)) {
    case HomeLinkPoll::Change::start:
      // The timer has to exist before the poll is spawned, since runLinkPoll() picks it up from
      // linkTimer_ and ends at once on null.
      linkTimer_ = std::make_unique<async::PeriodicTimer>(HomeLinkPoll::kInterval);
      scope_.spawn(runLinkPoll());
      break;
    case HomeLinkPoll::Change::cancel:
      linkTimer_.reset();
      break;
    case HomeLinkPoll::Change::none:
      break;
  }
}

async::Task<void> HomeViewModel::runLinkPoll() {
  // The timer this poll waits on; a new poll replaces it and ends this wait.
  async::PeriodicTimer* timer = linkTimer_.get();
  while (timer != nullptr && timer == linkTimer_.get()) {
    auto tick = timer->next();
    co_await tick;
    if (linkPoll_.tick() == HomeLinkPoll::Tick::stop) {
      linkTimer_.reset();
      co_return;
    }
    // Does not wait for the read; a tick that comes while one is still running is dropped by the
    // rechecking flag.
    recheckSync();
  }
}

void HomeViewModel::recheckSync() {
  // Nothing can be fetched until loadHome() has stored the email.
  if (!state_.email || state_.rechecking)
    return;
  scope_.spawn(recheck());
}

async::Task<void> HomeViewModel::recheck() {
  // Checked again because recheck() can also be called directly.
  if (!state_.email || state_.rechecking)
    co_return;
  state_.rechecking = true;
  changed_.emit();
  auto fetch = fetchGenomes(*state_.email);
  std::optional<std::vector<GenomeRow>> rows = co_await fetch;
  updateSyncState(rows);
  if (rows)
    state_.genomes = *rows;
  // fetchGenomes() reports a failed read as nullopt instead of throwing, so the flag is cleared
  // then as well.
  state_.rechecking = false;
  changed_.emit();
}

bool HomeViewModel::chatTileShown() const {
  return deps_.settings != nullptr && isTester(state_.email, *deps_.settings);
}

bool HomeViewModel::forumsTileShown() const {
  return deps_.forumAccess->isOpenFor(state_.email) || state_.isAdmin;
}

async::Task<std::optional<std::string>> HomeViewModel::currentEmail() {
  auto read = deps_.readEmail();
  std::optional<std::string> email = co_await read;
  if (email)
    email = settings::EmailAllowList::normalize(*email);
  co_return email;
}

async::Task<ChatRoute> HomeViewModel::openChat(bool chatPolicyAccepted) {
  auto read = currentEmail();
  std::optional<std::string> email = co_await read;
  // Without settings there are no tester lists, so the chat stays closed. A tester gets the policy
  // page first until it has been accepted.
  if (deps_.settings == nullptr || !isTester(email, *deps_.settings))
    co_return ChatRoute::closed;
  co_return chatPolicyAccepted ? ChatRoute::chat : ChatRoute::policy;
}

async::Task<bool> HomeViewModel::openForums() {
  auto read = currentEmail();
  std::optional<std::string> email = co_await read;
  if (deps_.forumAccess->isOpenFor(email) || state_.isAdmin)
    co_return true;
  // Only a user who is neither let in by the present access state nor an admin waits for this
  // load, whose result then decides.
  auto load = deps_.forumAccess->load(true);
  bool open = co_await load;
  co_return open;
}

}  // namespace ov
