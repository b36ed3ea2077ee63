#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <vector>

#include "app/authenticator/authenticator.h"
#include "app/authenticator/busy_button.h"
#include "app/l10n/auth_texts.h"
#include "platform/async/task_scope.h"

namespace ov {

// What the sign-in flow's own forms share: the flow, the step title, the main button, transient
// messages, and texts rendered again whenever the language changes.
class FlowForm : public Gtk::Box {
 public:
  FlowForm(Authenticator& flow, AuthStep step);

 protected:
  // Sets every text from the catalogue in effect.
  virtual void render(const AuthTexts& texts) = 0;
  void setBusy(bool busy);
  void showMessage(const std::string& text);
  // The cloud client's message for a failure of a request.
  static std::string messageOf(const std::exception& error);

  Authenticator& flow_;
  AuthStep step_;
  Gtk::Label title_;
  Gtk::Box fields_{Gtk::ORIENTATION_VERTICAL, 12};
  BusyButton submit_;
  Gtk::Box links_{Gtk::ORIENTATION_VERTICAL, 0};

  void startRendering();
  std::vector<Gtk::Widget*> inputs_;  // disabled while busy
  std::optional<AuthTexts> texts_;    // of the catalogue in effect, set before each render
};

// A text button of the flow (back to sign-in, forgot password...).
Gtk::Button* flowTextButton();
// Sets a button's label, wrapping long texts at the form's width.
void setButtonText(Gtk::Button& button, const std::string& text);

}  // namespace ov
