#pragma once

#include <sigc++/signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "cloud/auth/auth_types.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// The last two-factor set-up started and not yet finished, kept for the whole process so that
// the user can leave the screen and come back to the same QR code.
struct PendingTotpSetup {
  std::optional<std::string> email;
  std::optional<std::string> secret;
  std::optional<std::string> uri;

  void clear() { *this = {}; }
};

// What the profile screen says in a transient message; the screen takes the words from the
// catalogue (`detail` is the error's own message where the message shows one).
enum class ProfileNotice {
  emailCopied,
  secretCopied,
  enterCode,
  mfaEnabled,
  mfaDisabled,
  networkError,
  codeMismatch,
  verifyUnexpected,
  setupError,
  setupUnexpected,
  disableError,
  disableUnexpected,
  noAuthenticator,
};

struct ProfileMessage {
  ProfileNotice notice;
  std::string detail;
  std::chrono::seconds duration{4};
};

// The profile screen's state and commands, without widgets: the account's e-mail, two-factor
// set-up, verification and disabling, copying, the version line and sign-out.
class ProfileModel {
 public:
  struct Dependencies {
    std::function<async::Task<cloud::UserAttributes>()> userAttributes;
    std::function<async::Task<cloud::MfaPreference>()> mfaPreference;
    std::function<async::Task<cloud::TotpSetupDetails>()> setUpTotp;
    std::function<async::Task<void>(std::string code)> verifyTotpSetup;
    std::function<async::Task<void>(std::optional<cloud::MfaPreferenceChange> sms,
                                    std::optional<cloud::MfaPreferenceChange> totp)>
        updateMfaPreference;
    // Everything sign-out does, in order; throws on the first failure.
    std::function<async::Task<void>()> signOut;
    std::function<void(const std::string& text)> copyToClipboard;
    // Opens the address in another application; false when none took it.
    std::function<async::Task<bool>(std::string uri)> openExternal;
    std::function<bool(const std::optional<std::string>& email)> isTester;
    std::string versionName;              // empty: unknown
    std::string buildNumber;              // empty: unknown
    PendingTotpSetup* pending = nullptr;  // required: outlives every screen
  };

  struct State {
    std::optional<std::string> email;
    bool loadingEmail = true;
    bool mfaEnabled = false;
    bool settingUp = false;
    bool processing = false;
    std::optional<std::string> secret;
    std::optional<std::string> setupUri;
    std::string code;  // the code field
    std::optional<std::string> versionName;
    std::optional<std::string> buildNumber;
    bool showBuildNumber = false;
    bool showsChatProfile = false;
  };

  static constexpr const char* kIssuer = "Orvanta";

  explicit ProfileModel(Dependencies dependencies);

  const State& state() const { return state_; }
  sigc::signal<void()>& signal_changed() { return changed_; }
  sigc::signal<void(const ProfileMessage&)>& signal_message() { return message_; }

  // The e-mail, the version and the two-factor preference, side by side.
  void start();
  // Reads the two-factor preference again.
  void reloadMfaPreference();
  void enableMfa();
  void startOver();
  void cancelSetup();
  void setCode(std::string code);
  void verify();
  void disable();
  void copyEmail();
  void copySecret();
  void openInAuthenticator();
  void toggleVersionDisplay();
  void signOut();

 private:
  async::Task<void> loadUserEmail();
  async::Task<void> loadMfaPreference();
  async::Task<void> startMfaSetup(bool forceNew);
  async::Task<void> verifyMfa(std::string code);
  async::Task<void> disableMfa();
  async::Task<void> openUri(std::string uri);
  async::Task<void> runSignOut();
  void tell(ProfileNotice notice, std::string detail = {},
            std::chrono::seconds duration = std::chrono::seconds(4));

  Dependencies deps_;
  State state_;
  sigc::signal<void()> changed_;
  sigc::signal<void(const ProfileMessage&)> message_;
  async::TaskScope scope_{"Profile"};
};

}  // namespace ov
