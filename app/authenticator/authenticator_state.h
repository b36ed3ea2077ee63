#pragma once

#include <sigc++/signal.h>

#include <string>

#include "app/l10n/auth_texts.h"

namespace ov {

// What the sign-in flow's forms share: the step on screen and the values typed so far.
class AuthenticatorState {
 public:
  enum class Values { clear, keep };

  AuthStep currentStep() const { return step_; }
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  void setUsername(std::string username) { username_ = std::move(username); }
  void setPassword(std::string password) { password_ = std::move(password); }

  // Moves to `step`; the plain change forgets the typed values.
  void changeStep(AuthStep step, Values values = Values::clear);

  // Emitted after each step change (also to the same step), to rebuild the step area.
  sigc::signal<void()>& signal_step_changed() { return stepChanged_; }

 private:
  AuthStep step_ = AuthStep::signIn;
  std::string username_;
  std::string password_;
  sigc::signal<void()> stepChanged_;
};

}  // namespace ov
