/*
 * Runs the profile screen's work against callbacks handed in as Dependencies. A command that has
 * to wait for a service is spawned as a task on scope_; the task writes state_ and emits changed_,
 * on which a view reads state() again, while one-off outcomes go out through message_. The
 * processing flag is the gate between the two-factor commands: while it is set, enabling, starting
 * over, verifying, disabling and cancelling do nothing. An unfinished set-up is also kept in
 * *deps_.pending, outside the model, so a later model can pick it up.
 */
#include "app/profile/profile_model.h"

#include "cloud/auth/auth_exception.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"

namespace ov {

namespace {

const log::Logger kLog("Profile");

}  // namespace

ProfileModel::ProfileModel(Dependencies dependencies) : deps_(std::move(dependencies)) {}

void ProfileModel::tell(ProfileNotice notice, std::string detail, std::chrono::seconds duration) {
  message_.emit(ProfileMessage{notice, std::move(detail), duration});
}

void ProfileModel::start() {
  // An empty string leaves the optional unset, so the view tests one thing only: without a version
  // name there is no version line.
  if (!deps_.versionName.empty())
    state_.versionName = deps_.versionName;
  if (!deps_.buildNumber.empty())
    state_.buildNumber = deps_.buildNumber;
  scope_.spawn(loadUserEmail());
  scope_.spawn(loadMfaPreference());
}

void ProfileModel::reloadMfaPreference() {
  scope_.spawn(loadMfaPreference());
}

// Ends the loading state whether or not the request succeeds: after a failure the e-mail stays
// unset and the screen opens without it.
async::Task<void> ProfileModel::loadUserEmail() {
  try {
    auto fetching = deps_.userAttributes();
    const cloud::UserAttributes attributes = co_await fetching;
    for (const auto& [key, value] : attributes) {
      if (key == "email") {
        state_.email = value;
        break;
      }
    }
  } catch (const std::exception& error) {
    // A cancellation has to leave the task here, ahead of the lines that write state_ and emit.
    async::rethrowIfCancelled();
    kLog.debug(std::string("Error fetching user attributes: ") + error.what());
  }
  state_.loadingEmail = false;
  // Must follow the loop, since the answer depends on the e-mail just found. An unset callback
  // counts as "not a tester".
  state_.showsChatProfile = deps_.isTester && deps_.isTester(state_.email);
  changed_.emit();
}

// On failure mfaEnabled keeps its earlier value and nothing is emitted, so the user sees no
// message; only the log tells.
async::Task<void> ProfileModel::loadMfaPreference() {
  try {
    auto fetching = deps_.mfaPreference();
    const cloud::MfaPreference preference = co_await fetching;
    state_.mfaEnabled = preference.enabled.contains(cloud::MfaType::totp);
    changed_.emit();
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Error fetching multi\u2011factor authentication preferences: ") +
               error.what());
  }
}

void ProfileModel::enableMfa() {
  if (!state_.processing)
    scope_.spawn(startMfaSetup(false));
}

void ProfileModel::startOver() {
  if (!state_.processing)
    scope_.spawn(startMfaSetup(true));
}

// Resumes the pending set-up or asks for a new one. Resuming needs a secret, a URI and the same
// e-mail; two unset e-mails compare equal, so a set-up begun without a known e-mail resumes while
// it is still unknown. With forceNew the pending one is passed over.
async::Task<void> ProfileModel::startMfaSetup(bool forceNew) {
  PendingTotpSetup& pending = *deps_.pending;
  if (!forceNew && pending.secret && pending.uri && pending.email == state_.email) {
    state_.settingUp = true;
    state_.processing = false;
    state_.secret = pending.secret;
    state_.setupUri = pending.uri;
    changed_.emit();
    co_return;
  }
  // The old secret and URI go before the request, so no view can show them while their replacement
  // is on its way.
  state_.code.clear();
  state_.settingUp = true;
  state_.processing = true;
  state_.secret.reset();
  state_.setupUri.reset();
  changed_.emit();
  try {
    auto asking = deps_.setUpTotp();
    const cloud::TotpSetupDetails details = co_await asking;
    const std::string uri = details.getSetupUri(kIssuer, state_.email.value_or(""));
    // Written only once the request has succeeded, together with the e-mail it belongs to, which
    // the test at the top compares.
    pending.email = state_.email;
    pending.secret = details.sharedSecret;
    pending.uri = uri;
    state_.secret = details.sharedSecret;
    state_.setupUri = uri;
    state_.processing = false;
    changed_.emit();
  } catch (const cloud::AuthException& error) {
    // This error's own text reaches the user as the detail; the handler below sends a fixed notice
    // without one. Both close the set-up, as there is no secret to show.
    kLog.debug(std::string("An error occurred setting up TOTP: ") + error.what());
    state_.processing = false;
    state_.settingUp = false;
    changed_.emit();
    tell(ProfileNotice::setupError, error.what());
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Unexpected error during TOTP setup: ") + error.what());
    state_.processing = false;
    state_.settingUp = false;
    changed_.emit();
    tell(ProfileNotice::setupUnexpected);
  }
}

// Leaves the pending set-up alone, so enableMfa() for the same e-mail brings back the same QR code
// without a request.
void ProfileModel::cancelSetup() {
  if (state_.processing)
    return;
  state_.settingUp = false;
  state_.code.clear();
  changed_.emit();
}

// Emits nothing: the text comes from the field itself, which already shows it.
void ProfileModel::setCode(std::string code) {
  state_.code = std::move(code);
}

void ProfileModel::verify() {
  if (state_.processing)
    return;
  const std::string code(text::trim(state_.code));
  if (code.empty()) {
    tell(ProfileNotice::enterCode);
    return;
  }
  scope_.spawn(verifyMfa(code));
}

// Two requests in order: the code is checked first, then TOTP is made the preferred method and SMS
// is turned off. The state says "enabled" only after both.
async::Task<void> ProfileModel::verifyMfa(std::string code) {
  state_.processing = true;
  changed_.emit();
  try {
    auto verifying = deps_.verifyTotpSetup(code);
    co_await verifying;
    auto preferring = deps_.updateMfaPreference(cloud::MfaPreferenceChange::disabled,
                                                cloud::MfaPreferenceChange::preferred);
    co_await preferring;
    state_.code.clear();
    // Dropped only now; until both requests succeed, leaving the screen and returning finds the
    // same secret.
    deps_.pending->clear();
    state_.processing = false;
    state_.settingUp = false;
    state_.mfaEnabled = true;
    changed_.emit();
    tell(ProfileNotice::mfaEnabled);
  } catch (const cloud::AuthException& error) {
    kLog.debug(std::string("An error occurred verifying TOTP: ") +
               std::string(cloud::authErrorKindName(error.kind())) + " " + error.what());
    // settingUp, the secret and the typed code stay, so the user can correct the code and try
    // again.
    state_.processing = false;
    changed_.emit();
    tell(error.kind() == cloud::AuthErrorKind::network ? ProfileNotice::networkError
                                                       : ProfileNotice::codeMismatch,
         {}, std::chrono::seconds(10));
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Unexpected error during TOTP verification: ") + error.what());
    state_.processing = false;
    changed_.emit();
    tell(ProfileNotice::verifyUnexpected);
  }
}

void ProfileModel::disable() {
  if (!state_.processing)
    scope_.spawn(disableMfa());
}

// Turns SMS and TOTP off in one request. The local state changes only after it succeeds, so after
// a failure mfaEnabled still shows the earlier value.
async::Task<void> ProfileModel::disableMfa() {
  state_.processing = true;
  changed_.emit();
  try {
    auto disabling = deps_.updateMfaPreference(cloud::MfaPreferenceChange::disabled,
                                               cloud::MfaPreferenceChange::disabled);
    co_await disabling;
    state_.processing = false;
    state_.mfaEnabled = false;
    state_.settingUp = false;
    state_.secret.reset();
    state_.setupUri.reset();
    state_.code.clear();
    // With the pending secret gone, the next enableMfa() fails the reuse test and requests a new
    // one.
    deps_.pending->clear();
    changed_.emit();
    tell(ProfileNotice::mfaDisabled);
  } catch (const cloud::AuthException& error) {
    kLog.debug(std::string("An error occurred disabling multi\u2011factor authentication: ") +
               error.what());
    state_.processing = false;
    changed_.emit();
    tell(ProfileNotice::disableError, error.what());
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Unexpected error during multi\u2011factor authentication disabling: ") +
               error.what());
    state_.processing = false;
    changed_.emit();
    tell(ProfileNotice::disableUnexpected);
  }
}

void ProfileModel::copyEmail() {
  if (!state_.email || state_.email->empty())
    return;
  deps_.copyToClipboard(*state_.email);
  tell(ProfileNotice::emailCopied);
}

void ProfileModel::copySecret() {
  if (!state_.secret || state_.secret->empty())
    return;
  deps_.copyToClipboard(*state_.secret);
  tell(ProfileNotice::secretCopied);
}

void ProfileModel::openInAuthenticator() {
  if (state_.setupUri)
    scope_.spawn(openUri(*state_.setupUri));
}

// An exception and a plain false end alike: opened stays false and the user is told that no
// authenticator took the address.
async::Task<void> ProfileModel::openUri(std::string uri) {
  bool opened = false;
  try {
    auto opening = deps_.openExternal(std::move(uri));
    opened = co_await opening;
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Could not open otpauth URI: ") + error.what());
  }
  if (!opened)
    tell(ProfileNotice::noAuthenticator);
}

// Needs both values; with one missing there is nothing to switch to and no redraw.
void ProfileModel::toggleVersionDisplay() {
  if (state_.versionName && state_.buildNumber) {
    state_.showBuildNumber = !state_.showBuildNumber;
    changed_.emit();
  }
}

void ProfileModel::signOut() {
  scope_.spawn(runSignOut());
}

async::Task<void> ProfileModel::runSignOut() {
  try {
    auto signing = deps_.signOut();
    co_await signing;
  } catch (const std::exception& error) {
    async::rethrowIfCancelled();
    kLog.debug(std::string("Error signing out: ") + error.what());
  }
}

}  // namespace ov
