#pragma once

#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

struct ForumPolicyState {
  std::string name;  // what the name field holds
  bool ageConfirmed = false;
  bool termsAccepted = false;
  bool isSubmitting = false;
  std::optional<std::string> nameError;
  // The user's forum user id: the lower-case e-mail prefix, once known.
  std::optional<std::string> emailPrefix;
  bool prefilledFromChat = false;
};

// The forum terms and member name: the check boxes, the name rules, the chat-name prefill and
// the acceptance (or, in the rename-only mode, the new name alone) through the forum service.
class ForumPolicyModel {
 public:
  struct Args {
    bool askAge = false;
    std::optional<std::string> initialName;
    bool renameOnly = false;
  };
  struct Dependencies {
    // ForumService: the forum user id (none when unknown), the acceptance and its last error.
    std::function<async::Task<std::optional<std::string>>()> forumUserId;
    std::function<async::Task<bool>(bool ageConfirmed, std::string name, bool nameOnly)>
        acceptPolicy;
    std::function<std::optional<std::string>()> lastError;
    // ChatUserProfileService: the chat user id, and that user's chat username (none without).
    std::function<async::Task<std::optional<std::string>>()> chatUserId;
    std::function<async::Task<std::optional<std::string>>(std::string userId)> chatUsername;
  };
  enum class Outcome { accepted, renamed };

  static constexpr const char* kSaveFailed = "Could not save. Please try again.";

  ForumPolicyModel(Args args, Dependencies dependencies);
  ForumPolicyModel(const ForumPolicyModel&) = delete;
  ForumPolicyModel& operator=(const ForumPolicyModel&) = delete;

  const Args& args() const { return args_; }
  const ForumPolicyState& state() const { return state_; }
  bool canSubmit() const;
  // When the e-mail prefix is known and differs from the typed name: the button that fills it.
  bool offersEmailPrefix() const;

  sigc::signal<void()>& signalChanged() { return changed_; }
  // The model put a name into the field (prefill, e-mail prefix): the view shows it.
  sigc::signal<void(const std::string&)>& signalNameSet() { return nameSet_; }
  // Saved: the forums home replaces a full acceptance; a rename closes with true.
  sigc::signal<void(Outcome)>& signalDone() { return done_; }

  // Asks for the e-mail prefix and, unless renaming or a name was given, the chat username.
  void start();
  async::Task<void> loadEmailPrefix();
  async::Task<void> prefillFromChatProfile();

  // The user typed in the name field.
  void setName(std::string name);
  void useEmailPrefix();
  void setAgeConfirmed(bool confirmed);
  void setTermsAccepted(bool accepted);

  void submit();
  async::Task<void> submitTask();

 private:
  Args args_;
  Dependencies deps_;
  ForumPolicyState state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const std::string&)> nameSet_;
  sigc::signal<void(Outcome)> done_;
  async::TaskScope scope_{"ForumPolicy"};
};

}  // namespace ov
