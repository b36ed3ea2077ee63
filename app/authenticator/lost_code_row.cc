#include "app/authenticator/lost_code_row.h"

#include <optional>
#include <string_view>

#include "app/l10n/auth_texts.h"
#include "app/l10n/localization_scope.h"
#include "cloud/auth/auth_exception.h"
#include "ui/css.h"
#include "ui/snackbar_host.h"

namespace ov {

LostCodeRow::LostCodeRow(Authenticator& flow)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), flow_(flow) {
  set_name("lost-code-row");
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  ui::setWidgetCss(text_, "font-size: 13px; font-weight: 500;");
  ui::addClasses(send_, {"ov-text-button"});
  ui::setWidgetCss(send_, "font-size: 13px;");
  send_.set_valign(Gtk::ALIGN_CENTER);
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(send_, Gtk::PACK_SHRINK);
  send_.signal_clicked().connect([this] {
    send_.set_sensitive(false);
    scope_.spawn(resend(flow_.state().username()));
  });
  LocalizationScope::watch(*this, [this](const AppLocalizations& catalogue) {
    AuthTexts texts(catalogue);
    text_.set_text(texts.button(AuthButton::lostCode));
    send_.set_label(texts.button(AuthButton::sendCode));
  });
  show_all();
}

async::Task<void> LostCodeRow::resend(std::string username) {
  try {
    auto resending = flow_.auth().resendSignUpCode(username);
    cloud::CodeDeliveryDetails delivery = co_await resending;
    if (const LocalizationScope* scope = LocalizationScope::find(*this)) {
      const std::string& destination = delivery.destination;
      showMessage(AuthTexts(scope->catalogue())
                      .codeSent(destination.empty()
                                    ? std::nullopt
                                    : std::optional<std::string_view>(destination)));
    }
  } catch (const cloud::AuthException& error) {
    showMessage(error.what());
  }
  send_.set_sensitive(true);
}

void LostCodeRow::showMessage(const std::string& text) {
  if (ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this)) {
    snackbars->show(text);
  }
}

}  // namespace ov
