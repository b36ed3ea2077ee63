/*
 * Holds the state of the chat policy page and carries out its acceptance. A submission checks
 * whether acceptance is already stored, then if needed declares the age, stores the acceptance and
 * tries to create a minimal profile, in that order. Listeners hear of progress and errors through
 * one signal and of success through another.
 */
#include "app/group_chat/policy/chat_policy_model.h"

#include "app/l10n/lookup_app_localizations.h"
#include "app/services/failure_text.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"

namespace ov {

ChatPolicyModel::ChatPolicyModel(bool askAge, Dependencies dependencies)
    : askAge_(askAge), deps_(std::move(dependencies)) {}

bool ChatPolicyModel::canAccept() const {
  // The age box counts only when the page asks for it.
  return state_.acceptedTerms && (state_.confirmedAge || !askAge_) && !state_.isSubmitting;
}

void ChatPolicyModel::setAcceptedTerms(bool accepted) {
  state_.acceptedTerms = accepted;
  changed_.emit();
}

void ChatPolicyModel::setConfirmedAge(bool confirmed) {
  state_.confirmedAge = confirmed;
  changed_.emit();
}

void ChatPolicyModel::acceptPolicy() {
  if (state_.isSubmitting)
    return;
  scope_.spawn(acceptPolicyTask());
}

async::Task<void> ChatPolicyModel::acceptPolicyTask() {
  if (state_.isSubmitting)
    co_return;
  state_.isSubmitting = true;
  state_.error.reset();
  changed_.emit();
  try {
    auto reading = deps_.readAccepted();
    if (!co_await reading) {
      if (askAge_) {
        auto declaring = deps_.setAgeDeclaration();
        if (!co_await declaring) {
          // Without the declaration the gate stays closed; the user may try again.
          state_.isSubmitting = false;
          state_.error = kAgeNotStored;
          changed_.emit();
          co_return;
        }
      }
      auto storing = deps_.storeAccepted();
      co_await storing;
      // The shared flag is set before the wait, so another acceptance that sees it does not start
      // the same work.
      if (deps_.minimalProfileEnsured && !*deps_.minimalProfileEnsured) {
        *deps_.minimalProfileEnsured = true;
        auto ensuring = ensureMinimalProfile();
        co_await ensuring;
      }
    }
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Error accepting the chat policy: ") + e.what());
    state_.isSubmitting = false;
    state_.error = exceptionText(e, sharedAppLocalizations("en"));  // the page's texts are English
    changed_.emit();
    co_return;
  }
  // isSubmitting stays true after success, so further submissions are ignored.
  accepted_.emit();
}

async::Task<void> ChatPolicyModel::ensureMinimalProfile() {
  try {
    auto reading = deps_.currentUserId();
    std::optional<std::string> userId = co_await reading;
    if (!userId)
      co_return;
    auto asking = deps_.hasProfile(*userId);
    if (co_await asking)
      co_return;
    auto creating = deps_.createMinimalProfile(*userId);
    co_await creating;
  } catch (const std::exception&) {
    // Cancellation still goes up, but other failures end here: the acceptance is already stored
    // and must not be reported as failed because of the profile.
    async::rethrowIfCancelled();
  }
}

}  // namespace ov
