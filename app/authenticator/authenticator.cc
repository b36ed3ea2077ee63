#include "app/authenticator/authenticator.h"

#include <glibmm/main.h>

#include "cloud/auth/auth_exception.h"
#include "ui/discard_child.h"
#include "ui/focus.h"
#include "ui/navigator.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

constexpr const char* kSelfKey = "ov-authenticator";

constexpr const char* kSessionKeptText =
    "Signed out, but the saved sign-in could not be removed from the desktop keyring. It will not "
    "be used again and is removed the next time the keyring can be reached.";

}  // namespace

Authenticator::Authenticator(cloud::AuthClient* auth, PasswordPolicy policy,
                             ScreenBuilder signInScreen, RootBuilder signedInRoot)
    : auth_(auth),
      policy_(std::move(policy)),
      signInScreen_(std::move(signInScreen)),
      signedInRoot_(std::move(signedInRoot)) {
  g_object_set_data(G_OBJECT(gobj()), kSelfKey, this);
  set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  state_.signal_step_changed().connect([this] { scheduleRebuild(); });
  if (!auth_) {
    showSignInScreen();
    return;
  }
  listener_ = auth_->listen([this](cloud::AuthEvent event) {
    // Events may come from inside a form's own handler: switch from the loop.
    Glib::signal_idle().connect_once(sigc::track_obj(
        [this, event] {
          if (event == cloud::AuthEvent::signedIn) {
            showApplication();
          } else {
            signedIn_ = false;
            if (ui::Navigator* navigator = ui::Navigator::of(*this)) {
              navigator->popToRoot();
            }
            state_.changeStep(AuthStep::signIn, AuthenticatorState::Values::keep);
            if (auth_->storedSessionKept()) {
              if (ui::SnackbarHost* host = ui::SnackbarHost::of(*this)) {
                host->show(kSessionKeptText);
              }
            }
          }
        },
        *this));
  });
  if (auth_->isSignedIn()) {
    showApplication();
  } else {
    showSignInScreen();
  }
}

Authenticator::~Authenticator() {
  rebuild_.disconnect();
  if (auth_) {
    auth_->unlisten(listener_);
  }
}

cloud::AuthClient& Authenticator::auth() {
  if (!auth_) {
    throw cloud::AuthException(cloud::AuthErrorKind::other, "The cloud client is not configured.");
  }
  return *auth_;
}

Authenticator* Authenticator::of(const Gtk::Widget& widget) {
  for (GtkWidget* w = const_cast<GtkWidget*>(widget.gobj()); w; w = gtk_widget_get_parent(w)) {
    if (void* self = g_object_get_data(G_OBJECT(w), kSelfKey)) {
      return static_cast<Authenticator*>(self);
    }
  }
  return nullptr;
}

void Authenticator::scheduleRebuild() {
  if (signedIn_ || rebuild_.connected()) {
    return;
  }
  // A form changes the step from its own button: it goes once that handler has returned.
  rebuild_ = Glib::signal_idle().connect(
      [this] {
        if (!signedIn_) {
          showSignInScreen();
        }
        return false;
      },
      Glib::PRIORITY_HIGH_IDLE);
}

void Authenticator::showSignInScreen() {
  signedIn_ = false;
  Gtk::Widget* next = signInScreen_(*this);
  next->show();
  add(*next);
  set_visible_child(*next);
  ui::focusFirstField(*next);
  if (current_) {
    ui::discardChild(*this, *current_);
  }
  current_ = next;
}

void Authenticator::showApplication() {
  if (signedIn_) {
    return;
  }
  rebuild_.disconnect();
  signedIn_ = true;
  Gtk::Widget* next = signedInRoot_();
  next->show();
  add(*next);
  set_visible_child(*next);
  ui::focusFirstField(*next);
  if (current_) {
    ui::discardChild(*this, *current_);
  }
  current_ = next;
}

PasswordPolicy passwordPolicyOf(const cloud::PasswordPolicy& policy) {
  PasswordPolicy result;
  if (policy.minLength > 0) {
    result.minLength = policy.minLength;
  }
  if (policy.requireLowercase)
    result.requiredClasses.push_back(PasswordCharacterClass::lowercase);
  if (policy.requireUppercase)
    result.requiredClasses.push_back(PasswordCharacterClass::uppercase);
  if (policy.requireNumbers)
    result.requiredClasses.push_back(PasswordCharacterClass::digits);
  if (policy.requireSymbols)
    result.requiredClasses.push_back(PasswordCharacterClass::symbols);
  return result;
}

}  // namespace ov
