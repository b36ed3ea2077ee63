/*
 * Runs the chat as a loop: an action goes through dispatch() to the reducer, the new state is
 * stored and announced, and the returned effects start coroutines that dispatch further actions
 * when they finish. Service failures are turned into actions or a snack text here, while
 * cancellation is always passed on. Answer streams run in a task scope of their own; all other
 * work shares a second one.
 */
#include "app/twin_chat/rura_riva_model.h"

#include "app/l10n/app_localizations.h"
#include "app/twin_chat/chat_error_text.h"
#include "app/twin_chat/chat_texts.h"
#include "app/twin_chat/rura_riva_exception.h"
#include "platform/async/rethrow_if_cancelled.h"

namespace ov {

using namespace chat_action;

RuraRivaModel::RuraRivaModel(Dependencies dependencies, std::string custID,
                             std::optional<std::string> panel, std::string lang)
    : deps_(std::move(dependencies)) {
  context_.custID = std::move(custID);
  context_.panel = std::move(panel);
  context_.lang = std::move(lang);
  context_.continueLabel = deps_.texts->chatContinue();
  context_.answerFailed = deps_.texts->chatErrAnswerFailed();
  // Captures the texts pointer rather than this model; the texts must outlive the context that
  // holds the function.
  context_.toolStatus = [texts = deps_.texts](const std::optional<std::string>& tool) {
    return chatToolStatus(*texts, tool);
  };
}

// The two task scopes are declared last and so are destroyed first, before the state and signals
// their tasks use.
RuraRivaModel::~RuraRivaModel() = default;

void RuraRivaModel::start() {
  // The two requests are independent: neither waits for the other, and their answers may come in
  // either order.
  scope_.spawn(checkConsent());
  scope_.spawn(loadDeep());
}

// The order matters: the new state is in place and announced before any effect runs, so a snack or
// scroll handler sees a view that has already been told of the change.
void RuraRivaModel::dispatch(const ChatAction& action) {
  ChatStep step = reduceChat(std::move(state_), action, context_);
  state_ = std::move(step.state);
  changed_.emit();
  apply(step.effects);
}

// The effects belong to the calling dispatch() and are gone once it returns, so each coroutine
// takes its arguments by value. Several effects of one step may start together.
void RuraRivaModel::apply(const ChatEffects& effects) {
  if (effects.send)
    streamScope_.spawn(stream(deps_.service->send(*effects.send)));
  if (effects.loadTurns)
    scope_.spawn(loadTurns(effects.loadTurns->seq, effects.loadTurns->id));
  if (effects.askFeedback)
    scope_.spawn(feedback(effects.askFeedback->messageId));
  if (effects.rate)
    scope_.spawn(rate(*effects.rate));
  if (effects.setPractitioner)
    scope_.spawn(switchPractitioner(*effects.setPractitioner));
  if (effects.reloadStatus)
    scope_.spawn(reloadStatus());
  if (effects.snack)
    snack_.emit(*effects.snack);
  if (effects.scrollToEnd)
    scroll_.emit();
}

std::string RuraRivaModel::failureText(const std::exception_ptr& error) const {
  return chatErrorText(*deps_.texts, error, deps_.zoneId);
}

void RuraRivaModel::deleteAll() {
  scope_.spawn(removeAll());
}

async::Task<void> RuraRivaModel::checkConsent() {
  const auto& cached = deps_.beta->cached();
  // Only an accepted consent is trusted from the cache. A missing or pending one is asked for
  // again, since it may have been accepted since.
  if (cached && cached->consent && cached->consent->accepted) {
    dispatch(ConsentChecked{});
    co_return;
  }
  std::optional<ChatConsent> pending;
  try {
    auto asking = deps_.service->status(context_.lang);
    ChatStatus status = co_await asking;
    // An answer without a consent, or with an accepted one, leaves pending empty, which lets the
    // chat open.
    if (status.consent && !status.consent->accepted)
      pending = status.consent;
  } catch (...) {
    async::rethrowIfCancelled();
    // A failed check counts as no consent needed: the chat itself will ask again.
  }
  dispatch(ConsentChecked{pending});
}

async::Task<void> RuraRivaModel::loadDeep() {
  try {
    // Unlike the consent check, this request names the custID. A failure dispatches nothing, so
    // the state keeps its initial values.
    auto asking = deps_.service->status(context_.lang, context_.custID);
    ChatStatus status = co_await asking;
    dispatch(DeepLoaded{status.deep, status.practitioner});
  } catch (...) {
    async::rethrowIfCancelled();
    // No allowance row, practitioner mode off.
  }
}

// Owns the stream and dispatches one StreamEvent per event, then exactly one StreamEnded or
// StreamFailed unless the task is cancelled.
async::Task<void> RuraRivaModel::stream(std::unique_ptr<ChatStream> answer) {
  std::exception_ptr failure;
  try {
    for (;;) {
      auto reading = answer->next();
      std::optional<ChatEvent> event = co_await reading;
      if (!event)
        break;
      dispatch(StreamEvent{std::move(*event)});
    }
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  // The stream is released before its end is reported, so whatever the last dispatch starts runs
  // with this one already gone.
  answer.reset();
  if (!failure) {
    dispatch(StreamEnded{});
    co_return;
  }
  StreamFailed failed;
  failed.text = failureText(failure);
  // Thrown again only to find its type: a refusal by the service adds its status and consent,
  // while other errors, such as a lost connection, leave both at their defaults.
  try {
    std::rethrow_exception(failure);
  } catch (const RuraRivaException& error) {
    failed.consent = error.consent();
    failed.status = error.status();
  } catch (...) {
  }
  dispatch(failed);
}

// seq is handed back unchanged with either result, which ties the answer to the load that asked
// for it. The id is passed on without a move because the success action still needs it.
async::Task<void> RuraRivaModel::loadTurns(unsigned seq, std::string id) {
  std::exception_ptr failure;
  std::vector<ChatTurn> turns;
  try {
    auto loading = deps_.service->turns(context_.custID, id);
    turns = co_await loading;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (failure)
    dispatch(SessionLoadFailed{seq, failureText(failure)});
  else
    dispatch(SessionLoaded{seq, std::move(id), std::move(turns)});
}

async::Task<void> RuraRivaModel::feedback(int messageId) {
  if (!deps_.askFeedback)
    co_return;
  auto asking = deps_.askFeedback();
  std::optional<std::string> comment = co_await asking;
  // Closing the dialog sends no rating at all, whereas an empty comment still confirms the
  // thumbs-down.
  if (!comment)
    co_return;
  dispatch(RateConfirmed{messageId, "down", *comment});
}

async::Task<void> RuraRivaModel::rate(ChatEffects::RateCall call) {
  std::exception_ptr failure;
  try {
    auto rating = deps_.service->rate(context_.custID, call.sessionId, call.turnId, call.rating,
                                      call.comment);
    co_await rating;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (failure) {
    // Carries the rating from before the change, so that it can be put back.
    dispatch(RateFailed{call.messageId, call.previous, failureText(failure)});
  } else {
    // A rating that was taken back (none set) gets no thank-you text.
    dispatch(RateDone{call.rating ? std::optional<std::string>(deps_.texts->chatThanksFeedback())
                                  : std::nullopt});
  }
}

async::Task<void> RuraRivaModel::switchPractitioner(ChatEffects::PractitionerCall call) {
  std::exception_ptr failure;
  bool value = call.value;
  try {
    auto setting = deps_.service->setPractitioner(call.value);
    // The service's answer wins over the requested value: if "on" was asked for and it answers
    // false, both the state and the text say off.
    value = co_await setting;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  if (failure) {
    dispatch(PractitionerFailed{call.previous, failureText(failure)});
  } else {
    dispatch(PractitionerSet{
        value, value ? deps_.texts->chatPractitionerOn() : deps_.texts->chatPractitionerOff()});
  }
}

// Forces a fetch past the freshness limit for the cache's other readers. The result is not used
// here, and a failed fetch is already dealt with in load().
async::Task<void> RuraRivaModel::reloadStatus() {
  auto loading = deps_.beta->load(true);
  co_await loading;
}

async::Task<void> RuraRivaModel::removeAll() {
  // Without a confirmation callback the deletion goes ahead at once.
  if (deps_.confirmDeleteAll) {
    auto asking = deps_.confirmDeleteAll();
    const bool yes = co_await asking;
    if (!yes)
      co_return;
  }
  std::exception_ptr failure;
  std::int64_t count = 0;
  try {
    auto deleting = deps_.service->deleteAll(context_.custID);
    count = co_await deleting;
  } catch (...) {
    async::rethrowIfCancelled();
    failure = std::current_exception();
  }
  // A failure changes no state, so it goes straight to the snack signal instead of through the
  // reducer.
  if (failure)
    snack_.emit(failureText(failure));
  else
    dispatch(DeletedAll{deps_.texts->chatDeletedCount(static_cast<int>(count))});
}

}  // namespace ov
