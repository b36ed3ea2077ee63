/*
 * Keeps a conversation list in step with the service and reports through two signals. Loads,
 * deletions, pins and renames run as tasks in one scope, while the search pause has a scope of its
 * own and can be cancelled alone. A successful change ends in a fresh load instead of patching the
 * list in place; a failed one sends a snack text and leaves the list as it was.
 */
#include "app/twin_chat/chat_session_list_model.h"

#include "app/twin_chat/chat_error_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/text/trim.h"

namespace ov {

ChatSessionListModel::ChatSessionListModel(Dependencies dependencies, std::string custID)
    : deps_(std::move(dependencies)), custID_(std::move(custID)) {}

ChatSessionListModel::~ChatSessionListModel() = default;

std::string ChatSessionListModel::query() const {
  return std::string(text::trim(search_));
}

void ChatSessionListModel::load() {
  scope_.spawn(loadNow());
}

void ChatSessionListModel::refresh(int tick) {
  // tick_ starts without a value, so the first call loads whatever its tick is; after that a
  // repeated tick does nothing.
  if (tick_ == tick)
    return;
  tick_ = tick;
  load();
}

void ChatSessionListModel::cancelDebounce() {
  debounce_.cancelAll();
}

void ChatSessionListModel::searchChanged(std::string text) {
  cancelDebounce();
  search_ = std::move(text);
  changed_.emit();
  debounce_.spawn(debounce());
}

void ChatSessionListModel::submitSearch() {
  cancelDebounce();
  load();
}

void ChatSessionListModel::clearSearch() {
  cancelDebounce();
  search_.clear();
  changed_.emit();
  load();
}

// load() starts the request in the other scope, so further typing cancels a pending pause but not
// a request already under way; loadNow() drops that one's result if a newer load follows.
async::Task<void> ChatSessionListModel::debounce() {
  auto waiting = deps_.timers->after(kSearchPause);
  co_await waiting;
  load();
}

async::Task<void> ChatSessionListModel::loadNow() {
  // Numbers the loads: if load 1 answers after load 2 has begun, it finds loadSeq_ at 2 and leaves
  // without touching the list or the error.
  const unsigned seq = ++loadSeq_;
  // No list means loading or failed; an empty list means that the service returned no
  // conversations.
  sessions_.reset();
  changed_.emit();
  std::exception_ptr failure;
  std::vector<ChatSession> loaded;
  try {
    auto loading = deps_.service->sessions(custID_, query());
    loaded = co_await loading;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (seq != loadSeq_)
    co_return;
  if (failure) {
    error_ = chatErrorText(*deps_.texts, failure);
  } else {
    sessions_ = std::move(loaded);
    error_.reset();
  }
  changed_.emit();
}

void ChatSessionListModel::remove(const ChatSession& session) {
  scope_.spawn(removeNow(session));
}

// Takes the session by value, because the task outlives the caller's reference and a reload
// meanwhile discards the list it may point into.
async::Task<void> ChatSessionListModel::removeNow(ChatSession session) {
  if (deps_.confirmDelete) {
    auto asking = deps_.confirmDelete(session);
    const bool yes = co_await asking;
    if (!yes)
      co_return;
  }
  std::exception_ptr failure;
  try {
    auto deleting = deps_.service->deleteSession(custID_, session.sessionId);
    co_await deleting;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (failure) {
    snack_.emit(chatErrorText(*deps_.texts, failure));
    co_return;
  }
  if (deps_.onDeleted)
    deps_.onDeleted(session.sessionId);
  auto reloading = loadNow();
  co_await reloading;
}

void ChatSessionListModel::togglePin(const ChatSession& session) {
  scope_.spawn(update(session, std::nullopt, !session.pinned));
}

void ChatSessionListModel::rename(const ChatSession& session) {
  scope_.spawn(renameNow(session));
}

async::Task<void> ChatSessionListModel::renameNow(ChatSession session) {
  if (!deps_.askTitle)
    co_return;
  auto asking = deps_.askTitle(session);
  std::optional<std::string> answer = co_await asking;
  if (!answer)
    co_return;
  std::string title(text::trim(*answer));
  // The trimmed title is compared, so " Diet " for a conversation called "Diet" sends no request.
  if (title.empty() || title == session.title)
    co_return;
  auto updating = update(std::move(session), std::move(title), std::nullopt);
  co_await updating;
}

// Sends only what changes: togglePin() leaves the title without a value, renameNow() the pin.
async::Task<void> ChatSessionListModel::update(ChatSession session,
                                               std::optional<std::string> title,
                                               std::optional<bool> pinned) {
  std::exception_ptr failure;
  try {
    auto updating = deps_.service->updateSession(custID_, session.sessionId, title, pinned);
    co_await updating;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (failure) {
    snack_.emit(chatErrorText(*deps_.texts, failure));
    co_return;
  }
  auto reloading = loadNow();
  co_await reloading;
}

}  // namespace ov
