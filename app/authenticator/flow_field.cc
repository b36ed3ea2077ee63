#include "app/authenticator/flow_field.h"

#include "app/authenticator/field_validation.h"
#include "ui/accessible.h"
#include "ui/css.h"
#include "ui/palette.h"

namespace ov {

FlowField::FlowField(Kind kind) : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4) {
  title_.set_halign(Gtk::ALIGN_START);
  error_.set_halign(Gtk::ALIGN_START);
  error_.set_line_wrap(true);
  error_.set_xalign(0);
  ui::setWidgetCss(error_, "color: " + ui::palette::kRed.css() + "; font-size: 12px;");
  entry_.set_hexpand(true);
  entry_.set_width_chars(1);
  switch (kind) {
    case Kind::email:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
      break;
    case Kind::password:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_PASSWORD);
      entry_.set_visibility(false);
      entry_.set_invisible_char(U'•');
      break;
    case Kind::code:
      entry_.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
      break;
    case Kind::text:
      break;
  }
  pack_start(title_, Gtk::PACK_SHRINK);
  pack_start(entry_, Gtk::PACK_SHRINK);
  pack_start(error_, Gtk::PACK_SHRINK);
  pack_start(rules_, Gtk::PACK_SHRINK);
  show_all();
  error_.set_no_show_all(true);
  error_.hide();
  entry_.signal_changed().connect([this] {
    if (rules_.ruleCount() > 0)
      rules_.mark(passwordRulesMet(policy_, entry_.get_text()), rulesFlagged_);
  });
}

void FlowField::setTexts(const std::string& title, const std::string& hint) {
  title_.set_text(title);
  entry_.set_placeholder_text(hint);
  ui::linkLabel(title_, entry_);
}

void FlowField::setError(const std::optional<std::string>& error) {
  ui::showFieldError(error_, entry_, error.value_or(""));
}

bool FlowField::check(const std::optional<std::string>& error) {
  setError(error);
  return !error;
}

void FlowField::setPasswordRules(const AuthTexts& texts, const PasswordPolicy& policy) {
  policy_ = policy;
  rules_.setRules(texts.passwordRulesHeading(), texts.passwordRuleLines(policy),
                  {.met = texts.passwordRuleMet(true), .notMet = texts.passwordRuleMet(false)});
  rules_.mark(passwordRulesMet(policy_, entry_.get_text()), rulesFlagged_);
}

bool FlowField::checkPassword(const AuthTexts& texts) {
  const std::string password = entry_.get_text();
  if (!check(password.empty() ? std::optional(texts.fieldRequired()) : std::nullopt))
    return false;
  rulesFlagged_ = !meetsPolicy(policy_, password);
  rules_.mark(passwordRulesMet(policy_, password), rulesFlagged_);
  return !rulesFlagged_;
}

}  // namespace ov
