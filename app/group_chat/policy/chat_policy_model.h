#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ChatPolicyState {
  bool acceptedTerms = false;
  bool confirmedAge = false;
  bool isSubmitting = false;
  // Why the last acceptance did not go through; none while nothing failed.
  std::optional<std::string> error;
};

// The chat policy gate: the terms and, when no age declaration is stored yet, the age
// confirmation. The policy counts as accepted only once the age declaration is stored.
class ChatPolicyModel {
 public:
  struct Dependencies {
    std::function<async::Task<bool>()> readAccepted;   // the "chatPolicyAccepted" preference
    std::function<async::Task<void>()> storeAccepted;  // stores it as true
    // Stores the age declaration in the own chat profile; false when it could not be stored.
    std::function<async::Task<bool>()> setAgeDeclaration;
    std::function<async::Task<std::optional<std::string>>()> currentUserId;
    std::function<async::Task<bool>(std::string userId)> hasProfile;
    std::function<async::Task<void>(std::string userId)> createMinimalProfile;
    // Process-wide: set once this run made sure of a chat profile.
    bool* minimalProfileEnsured = nullptr;
  };

  static constexpr const char* kAgeNotStored =
      "Your age confirmation could not be saved. Please try again.";

  ChatPolicyModel(bool askAge, Dependencies dependencies);

  bool askAge() const { return askAge_; }
  const ChatPolicyState& state() const { return state_; }
  bool canAccept() const;
  void setAcceptedTerms(bool accepted);
  void setConfirmedAge(bool confirmed);

  sigc::signal<void()>& signalChanged() { return changed_; }
  // The policy is accepted: the chat groups screen replaces this one.
  sigc::signal<void()>& signalAccepted() { return accepted_; }

  void acceptPolicy();
  async::Task<void> acceptPolicyTask();

 private:
  async::Task<void> ensureMinimalProfile();

  bool askAge_;
  Dependencies deps_;
  ChatPolicyState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void()> accepted_;
  async::TaskScope scope_{"ChatPolicy"};
};

}  // namespace ov
