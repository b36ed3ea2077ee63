/*
 * Holds what the user enters for the forum terms and name, fills the name from the chat profile
 * when it can, and sends the result to the forum service. Setters and coroutine steps write state_
 * before they emit changed_, so a listener reads a finished state. The two start-up lookups run
 * side by side and may end in either order; a submission goes through submit and submitTask to
 * done_ or to an error in the state.
 */
#include "app/forums/terms/forum_policy_model.h"

#include "app/forums/terms/forum_name_rules.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/case_mapping.h"
#include "platform/text/trim.h"

namespace ov {

ForumPolicyModel::ForumPolicyModel(Args args, Dependencies dependencies)
    : args_(std::move(args)), deps_(std::move(dependencies)) {
  state_.name = args_.initialName.value_or("");
}

bool ForumPolicyModel::canSubmit() const {
  if (state_.isSubmitting)
    return false;
  if (args_.renameOnly)
    return true;
  return state_.termsAccepted && (!args_.askAge || state_.ageConfirmed);
}

bool ForumPolicyModel::offersEmailPrefix() const {
  // The prefix is lower case, so the typed name is trimmed and lowered first: " Anna " against
  // "anna" counts as equal and no offer is made.
  return state_.emailPrefix && *state_.emailPrefix != text::lowerCase(text::trim(state_.name), "");
}

void ForumPolicyModel::start() {
  scope_.spawn(loadEmailPrefix());
  if (!args_.renameOnly && args_.initialName.value_or("").empty())
    scope_.spawn(prefillFromChatProfile());
}

async::Task<void> ForumPolicyModel::loadEmailPrefix() {
  auto asking = deps_.forumUserId();
  std::optional<std::string> prefix = co_await asking;
  if (!prefix)
    co_return;
  state_.emailPrefix = std::move(prefix);
  changed_.emit();
}

async::Task<void> ForumPolicyModel::prefillFromChatProfile() {
  try {
    auto asking = deps_.chatUserId();
    std::optional<std::string> userId = co_await asking;
    if (!userId)
      co_return;
    auto reading = deps_.chatUsername(*userId);
    std::optional<std::string> username = co_await reading;
    if (!username)
      co_return;
    const std::string name(text::trim(*username));
    // The field is checked only now because the user may have typed during the two awaits, and
    // typed text wins. A chat name that the rules refuse is dropped without a message.
    if (name.empty() || !text::trim(state_.name).empty() ||
        validateForumName(name, state_.emailPrefix))
      co_return;
    state_.name = name;
    state_.prefilledFromChat = true;
    // A listener must not pass this name back through setName, which would clear
    // prefilledFromChat.
    nameSet_.emit(name);
    changed_.emit();
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Forum name prefill failed: ") + e.what());
  }
}

void ForumPolicyModel::setName(std::string name) {
  state_.name = std::move(name);
  state_.nameError.reset();
  state_.prefilledFromChat = false;
  changed_.emit();
}

void ForumPolicyModel::useEmailPrefix() {
  if (!state_.emailPrefix || state_.isSubmitting)
    return;
  state_.name = *state_.emailPrefix;
  state_.nameError.reset();
  state_.prefilledFromChat = false;
  nameSet_.emit(state_.name);
  changed_.emit();
}

void ForumPolicyModel::setAgeConfirmed(bool confirmed) {
  state_.ageConfirmed = confirmed;
  changed_.emit();
}

void ForumPolicyModel::setTermsAccepted(bool accepted) {
  state_.termsAccepted = accepted;
  changed_.emit();
}

void ForumPolicyModel::submit() {
  if (state_.isSubmitting)
    return;
  scope_.spawn(submitTask());
}

async::Task<void> ForumPolicyModel::submitTask() {
  // Checked again because two tasks may be spawned before either runs. No await lies between here
  // and setting the flag, so only one gets through.
  if (state_.isSubmitting)
    co_return;
  if (auto error = validateForumName(state_.name, state_.emailPrefix)) {
    state_.nameError = std::move(error);
    changed_.emit();
    co_return;
  }
  state_.isSubmitting = true;
  state_.nameError.reset();
  changed_.emit();
  bool accepted = false;
  try {
    auto accepting =
        deps_.acceptPolicy(args_.askAge && state_.ageConfirmed, state_.name, args_.renameOnly);
    accepted = co_await accepting;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Forum terms acceptance failed: ") + e.what());
  }
  if (!accepted) {
    // lastError may be left unset, unlike the other dependencies, which are called without a
    // check. A thrown error and a plain false both arrive here, since accepted starts as false.
    std::optional<std::string> reason = deps_.lastError ? deps_.lastError() : std::nullopt;
    state_.isSubmitting = false;
    state_.nameError = reason ? *reason : kSaveFailed;
    changed_.emit();
    co_return;
  }
  // isSubmitting stays true after success, so canSubmit and submit keep refusing while the
  // listener closes the page.
  done_.emit(args_.renameOnly ? Outcome::renamed : Outcome::accepted);
}

}  // namespace ov
