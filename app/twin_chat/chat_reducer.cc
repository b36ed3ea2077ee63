/*
 * Folds one user action or service answer into the chat screen's state and returns that new state
 * together with the effects the caller must carry out. A send appends a question and an empty
 * answer and marks the state busy; stream events then fill the answer named by answerId until an
 * end or a failure clears busy. Calls out to the service are returned as effects, and their
 * results come back as later actions. Ratings and the practitioner switch change at once and are
 * put back from a "previous" value when the call fails.
 */
#include "app/twin_chat/chat_reducer.h"

#include <algorithm>

#include "platform/text/trim.h"

namespace ov {

namespace {

using namespace chat_action;

// Linear search by id, null when no message has it. The pointer aims into the messages vector, so
// adding or erasing messages invalidates it.
ChatMessage* find(ChatScreenState& state, int id) {
  for (ChatMessage& message : state.messages) {
    if (message.id == id)
      return &message;
  }
  return nullptr;
}

// The composer's text, the in-depth switch and nextMessageId survive, so the ids of the cleared
// messages are not handed out again.
void newChat(ChatScreenState& state) {
  state.messages.clear();
  state.sessionId.reset();
}

// The raised revision marks text written by the reducer; typing arrives as ComposerEdited, which
// sets the composer directly and leaves the revision alone.
void setComposer(ChatScreenState& state, std::string text) {
  state.composer = std::move(text);
  ++state.composerRevision;
}

void send(ChatStep& step, const Send& action, const ChatContext& context) {
  ChatScreenState& state = step.state;
  std::string text(text::trim(action.continueAnswer ? context.continueLabel
                                                    : action.text.value_or(state.composer)));
  // One answer runs at a time, and a continue request needs a session whose last answer it can
  // extend.
  if (text.empty() || state.busy || (action.continueAnswer && !state.sessionId))
    return;
  // A continue request sends the fixed label, so a draft in the composer is left as it is.
  if (!action.continueAnswer)
    setComposer(state, "");
  // A window without a limit has no left() and counts as 0 here. With used 3 and limit 5, 2 are
  // left and the question goes out as in-depth if the switch is on.
  const bool deep =
      !action.continueAnswer && state.deepOn && state.deep && state.deep->left().value_or(0) > 0;
  // A new question ends the offer to continue on each earlier answer; failStream can give it back
  // to the last one.
  for (ChatMessage& message : state.messages)
    message.canContinue = false;
  ChatMessage question;
  question.id = state.nextMessageId++;
  question.isUser = true;
  question.text = text;
  ChatMessage answer;
  answer.id = state.nextMessageId++;
  answer.streaming = true;
  state.messages.push_back(std::move(question));
  state.messages.push_back(std::move(answer));
  // Later events find the answer by this id. If nextMessageId was 1, the question gets 1, the
  // answer gets 2 and the next send starts at 3.
  state.answerId = state.messages.back().id;
  state.busy = true;
  // Both flags outlive this step: applyEvent needs deepRequested to charge the allowance,
  // failStream needs continuing to choose what to undo.
  state.continuing = action.continueAnswer;
  state.deepRequested = deep;
  step.effects.scrollToEnd = true;
  ChatRequest request;
  request.continueAnswer = action.continueAnswer;
  request.custID = context.custID;
  request.deep = deep;
  request.lang = context.lang;
  request.message = text;
  // The two messages just added are already counted, so a size of 2 means the conversation was
  // empty before; a second question makes it 4 and carries no panel.
  if (state.messages.size() <= 2)
    request.panel = context.panel;
  request.sessionId = state.sessionId;
  step.effects.send = std::move(request);
}

void applyEvent(ChatStep& step, const ChatEvent& event, const ChatContext& context) {
  ChatScreenState& state = step.state;
  // answerId keeps its old value after a stream is over, so it counts only while busy. Events that
  // arrive later, or whose answer is gone, change nothing.
  ChatMessage* answer = state.busy ? find(state, state.answerId) : nullptr;
  if (answer == nullptr)
    return;
  step.effects.scrollToEnd = true;
  if (event.type == "start") {
    if (auto id = event.sessionId())
      state.sessionId = *id;
    // Updates the allowance locally. An in-depth start adds one: used 4 of 5 becomes 5, nothing is
    // left and the switch goes off. A plain start after an in-depth request marks the window as
    // spent: used 2 of 5 also becomes 5.
    if (state.deepRequested && state.deep) {
      ChatWindow window = *state.deep;
      if (event.deep())
        window.used = state.deep->used + 1;
      else
        window.used = state.deep->limit.value_or(state.deep->used);
      state.deep = window;
      if (window.left().value_or(0) == 0)
        state.deepOn = false;
    }
  } else if (event.type == "text") {
    answer->text += event.text();
    answer->status.reset();
  } else if (event.type == "tool") {
    answer->status = context.toolStatus(event.toolName());
  } else if (event.type == "notice") {
    answer->notice = event.noticeKind();
  } else if (event.type == "done") {
    // The turn id stored here is what later makes the answer ratable. The state stays busy after
    // "done" until StreamEnded or StreamFailed arrives.
    answer->citations = event.citations();
    answer->turnId = event.turnId();
    answer->suggestions = event.suggestions();
    answer->canContinue = event.cutOff() && event.canContinue();
    ++state.sessionsTick;
  } else if (event.type == "error") {
    answer->error = true;
    // Text that has already streamed in is kept; the general failure text fills an empty answer.
    if (answer->text.empty())
      answer->text = context.answerFailed;
  }
}

// Takes off the question and answer that send put at the end. The minimum keeps the erase within
// the vector when it holds fewer than two messages.
void removeLastExchange(ChatScreenState& state) {
  state.messages.erase(state.messages.end() - std::min<std::ptrdiff_t>(2, state.messages.size()),
                       state.messages.end());
}

// Has three outcomes: terms to accept undo the exchange, a failed question or a partly written
// answer stays with an error mark, and a continue request that brought no text is removed with a
// snack.
void failStream(ChatStep& step, const StreamFailed& failure) {
  ChatScreenState& state = step.state;
  if (!state.busy)
    return;
  ChatMessage* answer = find(state, state.answerId);
  state.busy = false;
  if (failure.consent) {
    std::string question;
    // The question sits just before the answer and must be copied before the exchange is erased.
    // It returns to the composer so that it can be sent again, except for a continue request,
    // whose text is just the label.
    if (state.messages.size() >= 2)
      question = state.messages[state.messages.size() - 2].text;
    removeLastExchange(state);
    if (!state.continuing)
      setComposer(state, question);
    state.consent = failure.consent;
    return;
  }
  if (answer != nullptr && (!state.continuing || !answer->text.empty())) {
    answer->error = true;
    if (answer->text.empty())
      answer->text = failure.text;
    answer->streaming = false;
    answer->status.reset();
    return;
  }
  removeLastExchange(state);
  // The last message is now the answer that was to be continued. send took its offer away, so it
  // is given back unless the status is 409; a failure without a status also gives it back.
  if (!state.messages.empty())
    state.messages.back().canContinue = failure.status != 409;
  step.effects.snack = failure.text;
}

void openSession(ChatStep& step, const OpenSession& action) {
  ChatScreenState& state = step.state;
  if (state.busy || state.sessionId == action.id)
    return;
  state.loadingSession = true;
  // Each opening gets a new number, which the load result must bring back. If 3 is still loading
  // when 4 is chosen, the result for 3 is dropped. The messages on screen stay until the load
  // succeeds.
  ++state.openSeq;
  step.effects.loadTurns = ChatEffects::LoadTurns{state.openSeq, action.id};
}

void rateConfirmed(ChatStep& step, const RateConfirmed& action) {
  ChatScreenState& state = step.state;
  ChatMessage* message = find(state, action.messageId);
  if (message == nullptr || !message->turnId || !state.sessionId)
    return;
  // Read before the new rating overwrites it; the effect carries it so that RateFailed can restore
  // it. A rating of none withdraws the earlier one.
  std::optional<std::string> previous = message->rating;
  message->rating = action.rating;
  step.effects.rate =
      ChatEffects::RateCall{message->id,   *state.sessionId, *message->turnId,
                            action.rating, previous,         action.comment.value_or("")};
}

}  // namespace

// Turns each stored exchange into a question and an answer. Ids come from the caller's counter, so
// they go on from those already given out.
std::vector<ChatMessage> messagesOfTurns(const std::vector<ChatTurn>& turns,
                                         const std::string& continueLabel, int& nextMessageId) {
  std::vector<ChatMessage> messages;
  for (const ChatTurn& turn : turns) {
    ChatMessage question;
    question.id = nextMessageId++;
    question.isUser = true;
    question.text = turn.continuation ? continueLabel : turn.user;
    ChatMessage answer;
    answer.id = nextMessageId++;
    answer.text = turn.assistant;
    answer.citations = turn.citations;
    answer.suggestions = turn.suggestions;
    answer.rating = turn.rating;
    // The turn's ts serves as its id when the answer is rated; a turn without one cannot be rated.
    answer.turnId = turn.ts;
    if (turn.safety == "self_harm")
      answer.notice = "crisis";
    else if (turn.safety == "medical_emergency")
      answer.notice = "emergency";
    messages.push_back(std::move(question));
    messages.push_back(std::move(answer));
  }
  // Just the last exchange can be continued, and not when it is itself a continuation. Having a
  // turn also guarantees that messages has a last element.
  if (!turns.empty() && turns.back().cutOff && !turns.back().continuation)
    messages.back().canContinue = true;
  return messages;
}

// A return inside the visitor ends just the handling of that action; the step is still returned.
// An action type without a branch compiles and changes nothing, so a new one needs its branch
// here.
ChatStep reduceChat(ChatScreenState state, const ChatAction& action, const ChatContext& context) {
  ChatStep step{std::move(state), {}};
  ChatScreenState& s = step.state;
  std::visit(
      [&](const auto& a) {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, Send>) {
          send(step, a, context);
        } else if constexpr (std::is_same_v<A, ComposerEdited>) {
          s.composer = a.text;
        } else if constexpr (std::is_same_v<A, StreamEvent>) {
          applyEvent(step, a.event, context);
        } else if constexpr (std::is_same_v<A, StreamEnded>) {
          if (ChatMessage* answer = s.busy ? find(s, s.answerId) : nullptr) {
            answer->streaming = false;
            answer->status.reset();
          }
          s.busy = false;
        } else if constexpr (std::is_same_v<A, StreamFailed>) {
          failStream(step, a);
        } else if constexpr (std::is_same_v<A, NewChat>) {
          if (!s.busy)
            newChat(s);
        } else if constexpr (std::is_same_v<A, OpenSession>) {
          openSession(step, a);
        } else if constexpr (std::is_same_v<A, SessionLoaded>) {
          // Drops the result of an opening that was superseded or already settled.
          if (a.seq != s.openSeq || !s.loadingSession)
            return;
          s.loadingSession = false;
          s.sessionId = a.id;
          s.messages = messagesOfTurns(a.turns, context.continueLabel, s.nextMessageId);
          step.effects.scrollToEnd = true;
        } else if constexpr (std::is_same_v<A, SessionLoadFailed>) {
          if (a.seq != s.openSeq || !s.loadingSession)
            return;
          s.loadingSession = false;
          step.effects.snack = a.text;
        } else if constexpr (std::is_same_v<A, SessionDeleted>) {
          if (s.sessionId == a.id && !s.busy)
            newChat(s);
        } else if constexpr (std::is_same_v<A, DeletedAll>) {
          // A running answer keeps its conversation on screen, but the session list still reloads
          // and the snack still shows.
          if (!s.busy)
            newChat(s);
          ++s.sessionsTick;
          step.effects.snack = a.snack;
        } else if constexpr (std::is_same_v<A, ConsentChecked>) {
          s.consent = a.consent;
          s.checkingConsent = false;
        } else if constexpr (std::is_same_v<A, DeepLoaded>) {
          s.deep = a.deep;
          s.practitioner = a.practitioner;
        } else if constexpr (std::is_same_v<A, ConsentAccepted>) {
          s.consent.reset();
          step.effects.reloadStatus = true;
        } else if constexpr (std::is_same_v<A, ConsentChanged>) {
          s.consent = a.consent;
        } else if constexpr (std::is_same_v<A, ToggleDeep>) {
          s.deepOn = a.on;
        } else if constexpr (std::is_same_v<A, TogglePractitioner>) {
          // The call is built before the flip: from off it holds value true and previous false.
          // Flipping first would swap the two.
          step.effects.setPractitioner =
              ChatEffects::PractitionerCall{!s.practitioner, s.practitioner};
          s.practitioner = !s.practitioner;
        } else if constexpr (std::is_same_v<A, PractitionerSet>) {
          s.practitioner = a.value;
          step.effects.snack = a.snack;
        } else if constexpr (std::is_same_v<A, PractitionerFailed>) {
          s.practitioner = a.previous;
          step.effects.snack = a.snack;
        } else if constexpr (std::is_same_v<A, Rate>) {
          ChatMessage* message = find(s, a.messageId);
          if (message == nullptr || !message->turnId || !s.sessionId)
            return;
          // Choosing the rating a message already has withdraws it: "up" on "up" gives none. A new
          // "down" first asks for feedback and changes nothing until RateConfirmed, while "down"
          // on "down" is withdrawn without the dialog.
          std::optional<std::string> rating;
          if (message->rating != a.rating)
            rating = a.rating;
          if (rating == "down") {
            step.effects.askFeedback = ChatEffects::AskFeedback{a.messageId};
            return;
          }
          rateConfirmed(step, RateConfirmed{a.messageId, rating, std::nullopt});
        } else if constexpr (std::is_same_v<A, RateConfirmed>) {
          rateConfirmed(step, a);
        } else if constexpr (std::is_same_v<A, RateDone>) {
          step.effects.snack = a.snack;
        } else if constexpr (std::is_same_v<A, RateFailed>) {
          // The message may have been replaced by another conversation meanwhile; since ids are
          // not reused, the old rating cannot land on a different message.
          if (ChatMessage* message = find(s, a.messageId))
            message->rating = a.previous;
          step.effects.snack = a.snack;
        }
      },
      action);
  return step;
}

}  // namespace ov
