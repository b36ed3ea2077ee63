#pragma once

#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>

#include "app/authenticator/password_rules_view.h"
#include "app/l10n/auth_texts.h"
#include "app/l10n/password_policy.h"

namespace ov {

// One field of the sign-in flow's forms: its title, the entry with a hint, and the text of a
// failed check under it.
class FlowField : public Gtk::Box {
 public:
  enum class Kind { text, email, password, code };

  explicit FlowField(Kind kind);

  Gtk::Entry& entry() { return entry_; }
  std::string text() const { return entry_.get_text(); }
  void setTexts(const std::string& title, const std::string& hint);
  void setError(const std::optional<std::string>& error);
  // The password rules under the entry, each marked kept or not while the person types.
  void setPasswordRules(const AuthTexts& texts, const PasswordPolicy& policy);
  // Shows the error (if any); true when there is none.
  bool check(const std::optional<std::string>& error);
  // A password field's check: required, and every rule kept (the rules not kept turn red).
  bool checkPassword(const AuthTexts& texts);

 private:
  Gtk::Label title_;
  Gtk::Entry entry_;
  Gtk::Label error_;
  PasswordRulesView rules_;
  PasswordPolicy policy_;
  bool rulesFlagged_ = false;
};

}  // namespace ov
