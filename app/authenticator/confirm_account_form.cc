#include "app/authenticator/confirm_account_form.h"

#include "app/l10n/localization_scope.h"
#include "cloud/auth/auth_exception.h"
#include "platform/log/log.h"
#include "platform/text/trim.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

std::string lowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool looksLikeEmail(const std::string& email) {
  return !email.empty() && email.find('@') != std::string::npos;
}

const AppLocalizations& catalogueOf(const Gtk::Widget& widget) {
  return LocalizationScope::of(widget).catalogue();
}

}  // namespace

ConfirmAccountForm::ConfirmAccountForm(Authenticator& flow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 12), flow_(flow) {
  set_name("confirm-account-form");
  ui::setWidgetCss(title_, "font-size: 16px; font-weight: 500;");
  title_.set_justify(Gtk::JUSTIFY_CENTER);
  title_.set_line_wrap(true);
  intro_.set_xalign(0.5f);
  intro_.set_justify(Gtk::JUSTIFY_CENTER);
  for (Gtk::Label* label : {&emailLabel_, &codeLabel_}) {
    label->set_halign(Gtk::ALIGN_START);
  }
  for (Gtk::Label* label : {&errorLabel_, &infoLabel_}) {
    label->set_xalign(0);
  }
  ui::setWidgetCss(errorLabel_, "color: " + ui::palette::kRed.css() + ";");
  ui::addClasses(infoLabel_, {"ov-primary-text"});
  ui::setWidgetCss(infoLabel_, "color: " + ui::palette::kTealDark.css() + ";");

  emailField_.set_name("confirm-email");
  emailField_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  emailField_.set_width_chars(1);
  emailField_.set_text(std::string(text::trim(flow_.state().username())));
  codeField_.set_name("confirm-code");
  codeField_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  codeField_.set_width_chars(1);
  codeField_.signal_activate().connect([this] {
    if (!busy_)
      confirm();
  });
  confirm_.set_name("confirm-main");
  confirm_.signal_clicked().connect([this] { confirm(); });
  for (Gtk::Button* button : {&resend_, &back_}) {
    ui::addClasses(*button, {"ov-text-button"});
    button->set_halign(Gtk::ALIGN_CENTER);
  }
  resend_.signal_clicked().connect([this] { resend(); });
  back_.signal_clicked().connect([this] { toSignIn(); });

  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(intro_, Gtk::PACK_SHRINK);
  auto* emailBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  emailBox->pack_start(emailLabel_, Gtk::PACK_SHRINK);
  emailBox->pack_start(emailField_, Gtk::PACK_SHRINK);
  auto* codeBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  codeBox->pack_start(codeLabel_, Gtk::PACK_SHRINK);
  codeBox->pack_start(codeField_, Gtk::PACK_SHRINK);
  pack_start(*emailBox, Gtk::PACK_SHRINK);
  pack_start(*codeBox, Gtk::PACK_SHRINK);
  pack_start(errorLabel_, Gtk::PACK_SHRINK);
  pack_start(infoLabel_, Gtk::PACK_SHRINK);
  pack_start(confirm_, Gtk::PACK_SHRINK);
  pack_start(resend_, Gtk::PACK_SHRINK);
  pack_start(back_, Gtk::PACK_SHRINK);
  show_all();
  errorLabel_.set_no_show_all(true);
  infoLabel_.set_no_show_all(true);
  LocalizationScope::watch(*this, [this](const AppLocalizations&) { render(); });
  render();
}

void ConfirmAccountForm::render() {
  const LocalizationScope* scope = LocalizationScope::find(*this);
  if (!scope) {
    return;
  }
  const AppLocalizations& l = scope->catalogue();
  title_.set_text(l.confirmTitle());
  intro_.set_text(l.confirmIntro());
  emailLabel_.set_text(l.authEmail());
  codeLabel_.set_text(l.confirmCodeLabel());
  ui::linkLabel(emailLabel_, emailField_);
  ui::linkLabel(codeLabel_, codeField_);
  confirm_.setLabel(l.authConfirm());
  resend_.set_label(l.confirmSendNewCode());
  back_.set_label(l.authBackToSignIn());
  errorLabel_.set_text(error_.value_or(""));
  errorLabel_.set_visible(error_.has_value());
  infoLabel_.set_text(info_.value_or(""));
  infoLabel_.set_visible(info_.has_value());
  emailField_.set_sensitive(!busy_);
  codeField_.set_sensitive(!busy_);
  confirm_.setBusy(busy_);
  resend_.set_sensitive(!busy_);
  back_.set_sensitive(!busy_);
}

std::string ConfirmAccountForm::email() const {
  return lowerAscii(std::string(text::trim(emailField_.get_text().raw())));
}

void ConfirmAccountForm::setBusy(bool busy) {
  busy_ = busy;
  render();
}

void ConfirmAccountForm::confirm() {
  const AppLocalizations& l = catalogueOf(*this);
  std::string address = email();
  std::string code(text::trim(codeField_.get_text().raw()));
  if (!looksLikeEmail(address)) {
    error_ = l.confirmEnterEmail();
    render();
    return;
  }
  if (code.empty()) {
    error_ = l.confirmEnterCode();
    render();
    return;
  }
  error_.reset();
  info_.reset();
  setBusy(true);
  scope_.spawn(confirmWith(address, code));
}

async::Task<void> ConfirmAccountForm::confirmWith(std::string address, std::string code) {
  const AppLocalizations& l = catalogueOf(*this);
  try {
    auto confirming = flow_.auth().confirmSignUp(address, code);
    co_await confirming;
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Confirm sign-up failed: " +
                   std::string(cloud::authErrorKindName(error.kind())) + " " + error.what());
    if (lowerAscii(error.what()).find("current status is confirmed") != std::string::npos) {
      toSignIn(l.confirmAlreadyConfirmed());
      co_return;
    }
    switch (error.kind()) {
      case cloud::AuthErrorKind::codeMismatch:
        error_ = l.confirmCodeMismatch();
        break;
      case cloud::AuthErrorKind::expiredCode:
        error_ = l.confirmCodeExpired();
        break;
      case cloud::AuthErrorKind::userNotFound:
        error_ = l.confirmNoAccount();
        break;
      default:
        error_ = error.what();
        break;
    }
    setBusy(false);
    co_return;
  }

  std::string password = flow_.state().password();
  if (!password.empty()) {
    try {
      auto signingIn = flow_.auth().signIn(address, password);
      cloud::SignInResult result = co_await signingIn;
      if (result.isSignedIn()) {
        co_return;  // the flow shows the application
      }
    } catch (const cloud::AuthException& error) {
      log::debugOnly("Sign-in after confirm failed: " + std::string(error.what()));
    }
  }
  toSignIn(l.confirmDone());
}

void ConfirmAccountForm::resend() {
  const AppLocalizations& l = catalogueOf(*this);
  std::string address = email();
  if (!looksLikeEmail(address)) {
    error_ = l.confirmEmailFirst();
    render();
    return;
  }
  error_.reset();
  info_.reset();
  setBusy(true);
  scope_.spawn(resendTo(address));
}

async::Task<void> ConfirmAccountForm::resendTo(std::string address) {
  const AppLocalizations& l = catalogueOf(*this);
  try {
    auto resending = flow_.auth().resendSignUpCode(address);
    co_await resending;
    info_ = l.confirmNewCodeSent(address);
  } catch (const cloud::AuthException& error) {
    log::debugOnly("Resend sign-up code failed: " +
                   std::string(cloud::authErrorKindName(error.kind())) + " " + error.what());
    if (lowerAscii(error.what()).find("already confirmed") != std::string::npos) {
      toSignIn(l.confirmAlreadyConfirmed());
    } else if (error.kind() == cloud::AuthErrorKind::userNotFound) {
      error_ = l.confirmNoAccount();
    } else {
      error_ = error.what();
    }
  }
  setBusy(false);
}

void ConfirmAccountForm::toSignIn(std::optional<std::string> message) {
  flow_.state().setUsername(email());
  flow_.state().changeStep(AuthStep::signIn, AuthenticatorState::Values::keep);
  if (message) {
    if (ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this)) {
      snackbars->show(*message);
    }
  }
}

}  // namespace ov
