#include "app/authenticator/custom_sign_in_form.h"

#include "app/l10n/localization_scope.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"
#include "ui/snackbar_host.h"

namespace ov {

namespace {

// 60 % of the on-surface colour.
constexpr ui::Rgba kEyeColour{0, 0, 0, 0.6};

SignInRequests requestsOf(Authenticator& flow) {
  return {
      .signIn =
          [&flow](std::string email, std::string password) {
            return flow.auth().signIn(std::move(email), std::move(password));
          },
      .confirmSignIn =
          [&flow](std::string code) { return flow.auth().confirmSignIn(std::move(code)); },
      .resendSignUpCode = [&flow](std::string email) -> async::Task<void> {
        auto resending = flow.auth().resendSignUpCode(std::move(email));
        co_await resending;
      },
  };
}

// Notices that say why the attempt failed: shown under the field to type again.
bool isFailure(SignInNotice::Kind kind) {
  return kind != SignInNotice::Kind::notConfirmedNewCode;
}

std::string noticeText(const SignInNotice& notice, const AppLocalizations& l) {
  switch (notice.kind) {
    case SignInNotice::Kind::notConfirmedNewCode:
      return l.authNotConfirmedNewCode();
    case SignInNotice::Kind::wrongEmailOrPassword:
      return l.authWrongEmailOrPassword();
    case SignInNotice::Kind::poolError:
      return notice.poolText;
    case SignInNotice::Kind::unexpectedSignIn:
      return l.authUnexpectedSignInError();
    case SignInNotice::Kind::unexpectedVerify:
      return l.authUnexpectedVerifyError();
  }
  return notice.poolText;
}

}  // namespace

CustomSignInForm::CustomSignInForm(Authenticator& flow)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL),
      eyeIcon_("visibility_off", 24, kEyeColour),
      model_(flow.state(), requestsOf(flow)) {
  model_.onChanged = [this] { render(); };
  model_.onNotice = [this](const SignInNotice& notice) { showNotice(notice); };
  for (Gtk::Label* label : {&emailLabel_, &passwordLabel_, &codeLabel_}) {
    label->set_halign(Gtk::ALIGN_START);
  }
  email_.set_name("sign-in-email");
  email_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
  email_.set_width_chars(1);
  email_.set_text(model_.startEmail());
  email_.signal_changed().connect([this] { model_.emailChanged(email_.get_text()); });
  // Enter in the e-mail field goes on to the password, or signs in when that is filled in.
  email_.signal_activate().connect([this] {
    if (password_.get_text().empty())
      password_.grab_focus();
    else
      submit();
  });
  password_.set_name("sign-in-password");
  password_.set_visibility(false);
  password_.set_invisible_char(U'•');
  password_.set_width_chars(1);
  password_.set_hexpand(true);
  password_.signal_activate().connect([this] { submit(); });
  eye_.set_name("sign-in-show-password");
  eye_.set_relief(Gtk::RELIEF_NONE);
  eye_.set_image(eyeIcon_);
  eye_.signal_clicked().connect([this] { model_.togglePassword(); });
  passwordRow_.pack_start(password_, Gtk::PACK_EXPAND_WIDGET);
  passwordRow_.pack_start(eye_, Gtk::PACK_SHRINK);
  for (Gtk::Label* error : {&passwordError_, &codeError_}) {
    error->set_halign(Gtk::ALIGN_START);
    error->set_xalign(0);
    error->set_line_wrap(true);
    error->set_no_show_all(true);
    ui::setWidgetCss(*error, "color: " + ui::palette::kRed.css() + ";");
  }
  passwordError_.set_name("sign-in-password-error");
  codeError_.set_name("sign-in-code-error");

  code_.set_name("sign-in-code");
  code_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  code_.set_width_chars(1);
  code_.signal_activate().connect([this] { submit(); });
  codeBox_.set_margin_top(12);
  codeBox_.set_no_show_all(true);
  codeLabel_.show();
  code_.show();
  codeBox_.pack_start(codeLabel_, Gtk::PACK_SHRINK);
  codeBox_.pack_start(code_, Gtk::PACK_SHRINK);
  codeBox_.pack_start(codeError_, Gtk::PACK_SHRINK);

  main_.set_name("sign-in-main");
  main_.set_margin_top(20);
  main_.signal_clicked().connect([this] { submit(); });
  forgot_.set_name("sign-in-forgot");
  ui::addClasses(forgot_, {"ov-text-button"});
  forgot_.set_margin_top(8);
  forgot_.signal_clicked().connect([this] { model_.forgotPassword(email_.get_text()); });

  auto* passwordBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  passwordBox->set_margin_top(12);
  passwordBox->pack_start(passwordLabel_, Gtk::PACK_SHRINK);
  passwordBox->pack_start(passwordRow_, Gtk::PACK_SHRINK);
  passwordBox->pack_start(passwordError_, Gtk::PACK_SHRINK);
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
  const SignInFormModel::State& state = model_.state();
  ui::nameIconControl(eye_, state.showPassword ? l.a11yHidePassword() : l.a11yShowPassword());
  main_.setLabel(state.needsCode ? l.authVerifyCode() : l.authSignIn());
  forgot_.set_label(l.authForgotPassword());

  email_.set_sensitive(!state.busy);
  password_.set_visibility(state.showPassword && !state.needsCode);
  password_.set_sensitive(!state.busy && !state.needsCode);
  eye_.set_sensitive(!state.needsCode);
  eyeIcon_.setIcon(state.showPassword ? "visibility" : "visibility_off", 24, kEyeColour);
  codeBox_.set_visible(state.needsCode);
  code_.set_sensitive(!state.busy);
  main_.setBusy(state.busy);
  forgot_.set_sensitive(!state.busy);
  // The password field that had the focus is locked now: the code is what to type next.
  if (!state.needsCode) {
    codeFocused_ = false;
  } else if (!state.busy && !codeFocused_) {
    codeFocused_ = true;
    code_.grab_focus();
  }
  // Back in the field to type again, once it takes text again.
  if (refocus_ != nullptr && !state.busy && refocus_->is_sensitive()) {
    refocus_->grab_focus();
    refocus_->select_region(0, -1);
    refocus_ = nullptr;
  }
}

void CustomSignInForm::submit() {
  ui::showFieldError(passwordError_, password_, "");
  ui::showFieldError(codeError_, code_, "");
  model_.submit(email_.get_text(), password_.get_text(), code_.get_text());
}

void CustomSignInForm::showNotice(const SignInNotice& notice) {
  const LocalizationScope* scope = LocalizationScope::find(*this);
  ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this);
  if (!scope)
    return;
  const std::string text = noticeText(notice, scope->catalogue());
  if (isFailure(notice.kind)) {
    const bool code = model_.state().needsCode;
    ui::showFieldError(code ? codeError_ : passwordError_, code ? code_ : password_, text);
    refocus_ = code ? &code_ : &password_;
    render();
    return;
  }
  if (snackbars)
    snackbars->show(text);
}

}  // namespace ov
