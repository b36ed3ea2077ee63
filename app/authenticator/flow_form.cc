#include "app/authenticator/flow_form.h"

#include "app/l10n/localization_scope.h"
#include "ui/css.h"
#include "ui/label_wrap.h"
#include "ui/snackbar_host.h"

namespace ov {

FlowForm::FlowForm(Authenticator& flow, AuthStep step)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 16), flow_(flow), step_(step) {
  ui::addClasses(title_, {"ov-title"});
  title_.set_line_wrap(true);
  title_.set_justify(Gtk::JUSTIFY_CENTER);
  title_.set_no_show_all(true);
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(fields_, Gtk::PACK_SHRINK);
  pack_start(submit_, Gtk::PACK_SHRINK);
  pack_start(links_, Gtk::PACK_SHRINK);
}

void FlowForm::startRendering() {
  LocalizationScope::watch(*this, [this](const AppLocalizations& catalogue) {
    AuthTexts texts(catalogue);
    texts_.emplace(catalogue);
    std::optional<std::string> title = texts.stepTitle(step_);
    title_.set_text(title.value_or(""));
    title_.set_visible(title.has_value());
    render(texts);
  });
  show_all();
  std::optional<std::string> title;
  if (const LocalizationScope* scope = LocalizationScope::find(*this)) {
    title = AuthTexts(scope->catalogue()).stepTitle(step_);
  }
  title_.set_visible(title.has_value());
}

void FlowForm::setBusy(bool busy) {
  submit_.setBusy(busy);
  for (Gtk::Widget* input : inputs_) {
    input->set_sensitive(!busy);
  }
}

void FlowForm::showMessage(const std::string& text) {
  if (ui::SnackbarHost* snackbars = ui::SnackbarHost::of(*this)) {
    snackbars->show(text);
  }
}

std::string FlowForm::messageOf(const std::exception& error) {
  return error.what();
}

Gtk::Button* flowTextButton() {
  auto* button = Gtk::make_managed<Gtk::Button>();
  ui::addClasses(*button, {"ov-text-button"});
  button->set_halign(Gtk::ALIGN_FILL);
  return button;
}

void setButtonText(Gtk::Button& button, const std::string& text) {
  button.set_label(text);
  if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
    ui::wrapCheaply(*label, Pango::WRAP_WORD);
    label->set_justify(Gtk::JUSTIFY_CENTER);
  }
}

}  // namespace ov
