#pragma once

#include <functional>
#include <string>

#include "app/authenticator/authenticator_state.h"
#include "cloud/auth/auth_types.h"
#include "platform/async/task.h"
#include "platform/async/task_scope.h"

namespace ov {

// What the sign-in form asks of the user pool.
struct SignInRequests {
  std::function<async::Task<cloud::SignInResult>(std::string email, std::string password)> signIn;
  std::function<async::Task<cloud::SignInResult>(std::string code)> confirmSignIn;
  std::function<async::Task<void>(std::string email)> resendSignUpCode;
};

// A transient message of a sign-in attempt: a catalogue text, or the pool's own words.
struct SignInNotice {
  enum class Kind {
    notConfirmedNewCode,
    wrongEmailOrPassword,
    poolError,
    unexpectedSignIn,
    unexpectedVerify
  };
  Kind kind;
  std::string poolText;  // for poolError
};

// The state and the two actions of the sign-in form: e-mail and password, then an
// authenticator-app code when the account asks for one. The widget only draws it.
class SignInFormModel {
 public:
  struct State {
    bool needsCode = false;
    bool busy = false;
    bool showPassword = false;
  };

  SignInFormModel(AuthenticatorState& flow, SignInRequests requests);

  // The last e-mail typed or taken over from the flow, for the life of the process.
  static std::string& rememberedEmail();

  const State& state() const { return state_; }
  // The e-mail field starts with this.
  const std::string& startEmail() const { return rememberedEmail(); }

  void emailChanged(const std::string& text);
  void togglePassword();
  // Main button, or Enter: signs in, or sends the code once one is asked for.
  void submit(const std::string& email, const std::string& password, const std::string& code);
  void attemptSignIn(const std::string& email, std::string password);
  void confirmSignInWithCode(const std::string& code);
  void forgotPassword(const std::string& email);

  std::function<void()> onChanged;
  std::function<void(const SignInNotice&)> onNotice;

 private:
  async::Task<void> signIn(std::string email, std::string password);
  async::Task<void> confirmCode(std::string code);
  void setBusy(bool busy);
  void notify(SignInNotice notice);

  AuthenticatorState& flow_;
  SignInRequests requests_;
  State state_;
  async::TaskScope scope_{"SignInForm"};
};

}  // namespace ov
