#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/twin_chat/chat_reducer.h"
#include "app/twin_chat/rura_riva_beta.h"
#include "app/twin_chat/rura_riva_service.h"
#include "platform/async/task_scope.h"

namespace ov {

class AppLocalizations;

// The report chat screen without its widgets: folds user actions and service answers through
// reduceChat and carries out the effects (streamed answers, conversation loads, ratings, the
// practitioner switch, the consent check). The view draws state() on signal_changed.
class RuraRivaModel {
 public:
  struct Dependencies {
    RuraRivaService* service = nullptr;
    RuraRivaBeta* beta = nullptr;
    const AppLocalizations* texts = nullptr;
    std::string zoneId;  // local time zone of failure texts; empty: the system's
    // Shows the feedback dialog for a thumbs-down; none when it was closed without an answer.
    std::function<async::Task<std::optional<std::string>>()> askFeedback;
    // Confirms deleting every conversation.
    std::function<async::Task<bool>()> confirmDeleteAll;
  };

  RuraRivaModel(Dependencies dependencies, std::string custID, std::optional<std::string> panel,
                std::string lang);
  ~RuraRivaModel();
  RuraRivaModel(const RuraRivaModel&) = delete;
  RuraRivaModel& operator=(const RuraRivaModel&) = delete;

  const ChatScreenState& state() const { return state_; }
  const ChatContext& context() const { return context_; }
  RuraRivaService& service() { return *deps_.service; }

  // The consent check and the allowance, once when the screen first shows.
  void start();
  void dispatch(const ChatAction& action);

  void send(std::optional<std::string> text = std::nullopt) { dispatch(chat_action::Send{text}); }
  void continueAnswer() { dispatch(chat_action::Send{std::nullopt, true}); }
  void deleteAll();
  // The screen's language changed: later requests carry it.
  void setLanguage(std::string lang) { context_.lang = std::move(lang); }

  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const std::string&)>& signal_snack() { return snack_; }
  sigc::signal<void()>& signal_scroll() { return scroll_; }

 private:
  void apply(const ChatEffects& effects);
  std::string failureText(const std::exception_ptr& error) const;
  async::Task<void> checkConsent();
  async::Task<void> loadDeep();
  async::Task<void> stream(std::unique_ptr<ChatStream> answer);
  async::Task<void> loadTurns(unsigned seq, std::string id);
  async::Task<void> feedback(int messageId);
  async::Task<void> rate(ChatEffects::RateCall call);
  async::Task<void> switchPractitioner(ChatEffects::PractitionerCall call);
  async::Task<void> reloadStatus();
  async::Task<void> removeAll();

  Dependencies deps_;
  ChatContext context_;
  ChatScreenState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> snack_;
  sigc::signal<void()> scroll_;
  async::TaskScope streamScope_{"RuraRivaModel stream"};
  async::TaskScope scope_{"RuraRivaModel"};
};

}  // namespace ov
