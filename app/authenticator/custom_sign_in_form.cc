#include "app/authenticator/custom_sign_in_form.h"

#include "app/l10n/localization_scope.h"
#include "cloud/auth/auth_exception.h"
#include "platform/async/errors.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// 60 % of the on-surface colour.
constexpr ui::Rgba kEyeColour{0, 0, 0, 0.6};

}  // namespace

std::string& CustomSignInForm::rememberedEmail() {
  static std::string email;
  return email;
}

CustomSignInForm::CustomSignInForm(Authenticator& flow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), flow_(flow), eyeIcon_("visibility_off", 24, kEyeColour) {
  std::string fromFlow(text::trim(flow_.state().username()));
  if (!fromFlow.empty()) {
    rememberedEmail() = fromFlow;
  }
  for (Gtk::Label* label : {&emailLabel_, &passwordLabel_, &codeLabel_}) {
    label->set_halign(Gtk::ALIGN_START);
  }
  email_.set_name("sign-in-email");
  email_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  email_.set_width_chars(1);
  email_.set_text(rememberedEmail());
  email_.signal_changed().connect([this] {
    std::string email(text::trim(email_.get_text().raw()));
    rememberedEmail() = email;
    flow_.state().setUsername(email);
  });
  // Enter in the e-mail field goes on to the password, or signs in when that is filled in.
  email_.signal_activate().connect([this] {
    if (password_.get_text().empty())
      password_.grab_focus();
    else if (!busy_)
      attemptSignIn();
  });
  password_.set_name("sign-in-password");
  password_.set_visibility(false);
  password_.set_invisible_char(U'•');
  password_.set_width_chars(1);
  password_.set_hexpand(true);
  password_.signal_activate().connect([this] {
    if (!busy_)
      attemptSignIn();
  });
  eye_.set_name("sign-in-show-password");
  eye_.set_relief(Gtk::RELIEF_NONE);
  eye_.set_image(eyeIcon_);
  eye_.signal_clicked().connect([this] {
    showPassword_ = !showPassword_;
    render();
  });
  passwordRow_.pack_start(password_, Gtk::PACK_EXPAND_WIDGET);
  passwordRow_.pack_start(eye_, Gtk::PACK_SHRINK);

  code_.set_name("sign-in-code");
  code_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  code_.set_width_chars(1);
  code_.signal_activate().connect([this] {
    if (!busy_)
      confirmSignInWithCode();
  });
  codeBox_.set_margin_top(12);
  codeBox_.set_no_show_all(true);
  codeLabel_.show();
  code_.show();
  codeBox_.pack_start(codeLabel_, Gtk::PACK_SHRINK);
  codeBox_.pack_start(code_, Gtk::PACK_SHRINK);

  main_.set_name("sign-in-main");
  main_.set_margin_top(20);
  main_.signal_clicked().connect([this] {
    if (needsCode_) {
      confirmSignInWithCode();
    } else {
      attemptSignIn();
    }
  });
  forgot_.set_name("sign-in-forgot");
  ui::addClasses(forgot_, {"ov-text-button"});
  forgot_.set_margin_top(8);
  forgot_.signal_clicked().connect([this] {
    flow_.state().setUsername(std::string(text::trim(email_.get_text().raw())));
    flow_.state().changeStep(AuthStep::resetPassword, AuthenticatorState::Values::keep);
  });

  auto* passwordBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  passwordBox->set_margin_top(12);
  passwordBox->pack_start(passwordLabel_, Gtk::PACK_SHRINK);
  passwordBox->pack_start(passwordRow_, Gtk::PACK_SHRINK);
  auto* emailBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  emailBox->pack_start(emailLabel_, Gtk::PACK_SHRINK);
  emailBox->pack_start(email_, Gtk::PACK_SHRINK);
  pack_start(*emailBox, Gtk::PACK_SHRINK);
  pack_start(*passwordBox, Gtk::PACK_SHRINK);
  pack_start(codeBox_, Gtk::PACK_SHRINK);
  pack_start(main_, Gtk::PACK_SHRINK);
  pack_start(forgot_, Gtk::PACK_SHRINK);
  show_all();
  LocalizationScope::watch(*this, [this](const AppLocalizations&) { render(); });
  render();
}

void CustomSignInForm::render() {
  const LocalizationScope* scope = LocalizationScope::find(*this);
  if (!scope) {
    return;
  }
  const AppLocalizations& l = scope->catalogue();
  emailLabel_.set_text(l.authEmail());
  passwordLabel_.set_text(l.authPassword());
  codeLabel_.set_text(l.authMfaCode());
  ui::linkLabel(emailLabel_, email_);
  ui::linkLabel(passwordLabel_, password_);
  ui::linkLabel(codeLabel_, code_);
  ui::nameIconControl(eye_, showPassword_ ? l.a11yHidePassword() : l.a11yShowPassword());
  main_.setLabel(needsCode_ ? l.authVerifyCode() : l.authSignIn());
  forgot_.set_label(l.authForgotPassword());

  email_.set_sensitive(!busy_);
  password_.set_visibility(showPassword_ && !needsCode_);
  password_.set_sensitive(!busy_ && !needsCode_);
  eye_.set_sensitive(!needsCode_);
  eyeIcon_.setIcon(showPassword_ ? "visibility" : "visibility_off", 24, kEyeColour);
  codeBox_.set_visible(needsCode_);
  code_.set_sensitive(!busy_);
  main_.setBusy(busy_);
  forgot_.set_sensitive(!busy_);
}

void CustomSignInForm::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void CustomSignInForm::showMessage(const std::string& text) {
  if (ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this)) {
    snackbars->show(text);
  }
}

void CustomSignInForm::attemptSignIn() {
  setBusy(true);
  scope_.spawn(signIn(std::string(text::trim(email_.get_text().raw())), password_.get_text()));
}

void CustomSignInForm::confirmSignInWithCode() {
  setBusy(true);
  scope_.spawn(confirmCode(std::string(text::trim(code_.get_text().raw()))));
}

async::Task<void> CustomSignInForm::signIn(std::string email, std::string password) {
  const AppLocalizations& l = LocalizationScope::of(*this).catalogue();
  try {
    auto signingIn = flow_.auth().signIn(email, password);
    cloud::SignInResult result = co_await signingIn;
    log::debugOnly("Sign\u2011in result: " + std::string(cloud::signInStepName(result.nextStep)));
    switch (result.nextStep) {
      case cloud::SignInStep::confirmSignInWithTotpMfaCode:
        needsCode_ = true;
        break;
      case cloud::SignInStep::confirmSignInWithNewPassword:
        // A temporary password: the new one answers this sign-in, no reset code is involved.
        flow_.state().setUsername(email);
        flow_.state().changeStep(AuthStep::continueSignInWithNewPassword,
                                 AuthenticatorState::Values::keep);
        break;
      case cloud::SignInStep::resetPassword:
        flow_.state().changeStep(AuthStep::resetPassword);
        break;
      case cloud::SignInStep::confirmSignUp: {
        flow_.state().setUsername(email);
        flow_.state().setPassword(password);
        try {
          auto resending = flow_.auth().resendSignUpCode(email);
          co_await resending;
          showMessage(l.authNotConfirmedNewCode());
        } catch (const cloud::AuthException& error) {
          log::debugOnly("Resend sign\u2011up code error: " + std::string(error.what()));
        }
        flow_.state().changeStep(AuthStep::confirmSignUp, AuthenticatorState::Values::keep);
        break;
      }
      case cloud::SignInStep::done:
        break;
      default:
        log::debugOnly("Unhandled sign\u2011in step: " +
                       std::string(cloud::signInStepName(result.nextStep)));
        break;
    }
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Sign\u2011in error: " + std::string(error.what()));
    bool wrongLogin = error.kind() == cloud::AuthErrorKind::notAuthorized ||
                      error.kind() == cloud::AuthErrorKind::userNotFound;
    showMessage(wrongLogin ? l.authWrongEmailOrPassword() : std::string(error.what()));
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
    log::debugOnly("Unexpected sign\u2011in error: " + std::string(error.what()));
    showMessage(l.authUnexpectedSignInError());
  }
  setBusy(false);
}

async::Task<void> CustomSignInForm::confirmCode(std::string code) {
  const AppLocalizations& l = LocalizationScope::of(*this).catalogue();
  try {
    auto confirming = flow_.auth().confirmSignIn(code);
    cloud::SignInResult result = co_await confirming;
    if (!result.isSignedIn()) {
      log::debugOnly("Unexpected next step: " +
                     std::string(cloud::signInStepName(result.nextStep)));
    }
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Confirm sign\u2011in error: " + std::string(error.what()));
    showMessage(error.what());
  } catch (const async::CancelledError&) {
    throw;
  } catch (const std::exception& error) {
    log::debugOnly("Unexpected confirm sign\u2011in error: " + std::string(error.what()));
    showMessage(l.authUnexpectedVerifyError());
  }
  setBusy(false);
}

}  // namespace ov
