#pragma once

#include <gtkmm/stack.h>

#include <functional>
#include <memory>

#include "app/authenticator/authenticator_state.h"
#include "app/l10n/password_policy.h"
#include "cloud/auth/auth_client.h"

namespace ov {

// The sign-in flow: the sign-in screen while nobody is signed in, the application's root once
// somebody is. It follows the authentication client's sign-in and sign-out events.
class Authenticator : public Gtk::Stack {
 public:
  // Both return a managed widget: the sign-in screen for the state's current step, and the
  // application shown to a signed-in user (made anew at each sign-in).
  using ScreenBuilder = std::function<Gtk::Widget*(Authenticator&)>;
  using RootBuilder = std::function<Gtk::Widget*()>;

  // Without an authentication client (an unconfigured cloud client) every request fails with an
  // AuthException.
  Authenticator(cloud::AuthClient* auth, PasswordPolicy policy, ScreenBuilder signInScreen,
                RootBuilder signedInRoot);
  ~Authenticator() override;

  AuthenticatorState& state() { return state_; }
  cloud::AuthClient& auth();
  const PasswordPolicy& passwordPolicy() const { return policy_; }
  bool showingApplication() const { return signedIn_; }

  // The flow around a widget of its sign-in screen.
  static Authenticator* of(const Gtk::Widget& widget);

 private:
  void showSignInScreen();
  void showApplication();
  void scheduleRebuild();

  cloud::AuthClient* auth_;
  PasswordPolicy policy_;
  ScreenBuilder signInScreen_;
  RootBuilder signedInRoot_;
  AuthenticatorState state_;
  Gtk::Widget* current_ = nullptr;
  bool signedIn_ = false;
  int listener_ = 0;
  sigc::connection rebuild_;
};

// The user pool's password policy of the cloud configuration, for the flow's checks and texts.
PasswordPolicy passwordPolicyOf(const cloud::PasswordPolicy& policy);

}  // namespace ov
