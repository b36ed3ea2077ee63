#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/twin_chat/chat_message.h"
#include "app/twin_chat/chat_records.h"
#include "app/twin_chat/rura_riva_service.h"

namespace ov {

// Everything the report chat screen shows, folded from user actions and service answers by
// reduceChat. The view draws it; the view-model carries out the effects each step asks for.
struct ChatScreenState {
  std::vector<ChatMessage> messages;
  std::optional<std::string> sessionId;
  bool busy = false;                   // an answer is streaming
  bool loadingSession = false;         // a saved conversation is loading
  int sessionsTick = 0;                // the session list reloads when it changes
  std::optional<ChatConsent> consent;  // terms to accept first; the consent page shows
  bool checkingConsent = true;
  std::optional<ChatWindow> deep;  // in-depth answer allowance
  bool deepOn = false;
  bool practitioner = false;
  std::string composer;      // the composer's text
  int composerRevision = 0;  // raised when the reducer rewrites the composer's text

  // The running answer (while busy).
  int answerId = 0;
  bool continuing = false;
  bool deepRequested = false;
  int nextMessageId = 1;
  unsigned openSeq = 0;  // the latest conversation chosen for opening

  bool operator==(const ChatScreenState&) const = default;
};

// The fixed inputs of one screen.
struct ChatContext {
  std::string custID;
  std::optional<std::string> panel;  // sent with the first question of a conversation
  std::string lang;
  std::string continueLabel;  // shown as the question of a continue request
  std::string answerFailed;   // an "error" event's text for an empty answer
  std::function<std::string(const std::optional<std::string>& tool)> toolStatus;
};

namespace chat_action {
struct Send {
  std::optional<std::string> text;  // none: the composer's text
  bool continueAnswer = false;
};
struct ComposerEdited {
  std::string text;
};
struct StreamEvent {
  ChatEvent event;
};
struct StreamEnded {};
struct StreamFailed {
  std::optional<ChatConsent> consent;  // the failure carried terms to accept
  std::optional<int> status;           // the service's status, when it answered
  std::string text;                    // chatErrorText of the failure
};
struct NewChat {};
struct OpenSession {
  std::string id;
};
struct SessionLoaded {
  unsigned seq = 0;
  std::string id;
  std::vector<ChatTurn> turns;
};
struct SessionLoadFailed {
  unsigned seq = 0;
  std::string text;
};
struct SessionDeleted {
  std::string id;
};
struct DeletedAll {
  std::string snack;
};
struct ConsentChecked {
  std::optional<ChatConsent> consent;
};
struct DeepLoaded {
  std::optional<ChatWindow> deep;
  bool practitioner = false;
};
struct ConsentAccepted {};
struct ConsentChanged {
  ChatConsent consent;
};
struct ToggleDeep {
  bool on = false;
};
struct TogglePractitioner {};
struct PractitionerSet {
  bool value = false;
  std::string snack;
};
struct PractitionerFailed {
  bool previous = false;
  std::string snack;
};
struct Rate {
  int messageId = 0;
  std::string rating;  // "up" or "down"
};
struct RateConfirmed {  // the rating to apply, with the feedback dialog's comment
  int messageId = 0;
  std::optional<std::string> rating;
  std::optional<std::string> comment;
};
struct RateDone {
  std::optional<std::string> snack;
};
struct RateFailed {
  int messageId = 0;
  std::optional<std::string> previous;
  std::string snack;
};
}  // namespace chat_action

using ChatAction =
    std::variant<chat_action::Send, chat_action::ComposerEdited, chat_action::StreamEvent,
                 chat_action::StreamEnded, chat_action::StreamFailed, chat_action::NewChat,
                 chat_action::OpenSession, chat_action::SessionLoaded,
                 chat_action::SessionLoadFailed, chat_action::SessionDeleted,
                 chat_action::DeletedAll, chat_action::ConsentChecked, chat_action::DeepLoaded,
                 chat_action::ConsentAccepted, chat_action::ConsentChanged, chat_action::ToggleDeep,
                 chat_action::TogglePractitioner, chat_action::PractitionerSet,
                 chat_action::PractitionerFailed, chat_action::Rate, chat_action::RateConfirmed,
                 chat_action::RateDone, chat_action::RateFailed>;

// What a step asks the view-model to do.
struct ChatEffects {
  std::optional<ChatRequest> send;
  struct LoadTurns {
    unsigned seq = 0;
    std::string id;
  };
  std::optional<LoadTurns> loadTurns;
  struct AskFeedback {
    int messageId = 0;
  };
  std::optional<AskFeedback> askFeedback;
  struct RateCall {
    int messageId = 0;
    std::string sessionId;
    std::string turnId;
    std::optional<std::string> rating;
    std::optional<std::string> previous;
    std::string comment;
  };
  std::optional<RateCall> rate;
  struct PractitionerCall {
    bool value = false;
    bool previous = false;
  };
  std::optional<PractitionerCall> setPractitioner;
  std::optional<std::string> snack;
  bool scrollToEnd = false;
  bool reloadStatus = false;  // the cached status should learn of an acceptance
};

struct ChatStep {
  ChatScreenState state;
  ChatEffects effects;
};

ChatStep reduceChat(ChatScreenState state, const ChatAction& action, const ChatContext& context);

// The messages a saved conversation shows.
std::vector<ChatMessage> messagesOfTurns(const std::vector<ChatTurn>& turns,
                                         const std::string& continueLabel, int& nextMessageId);

}  // namespace ov
