// The sign-in form's logic without a window: what each answer of the user pool does to the form,
// the flow and the messages.
#include "app/authenticator/sign_in_form_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cloud/auth/auth_exception.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"

namespace ov {
namespace {

using namespace std::chrono_literals;
using Kind = SignInNotice::Kind;
using cloud::AuthErrorKind;
using cloud::SignInStep;

// What the fake pool answers: a next step, or an error thrown.
struct Answer {
  SignInStep step = SignInStep::done;
  std::optional<AuthErrorKind> authError;
  bool otherError = false;
};

// The arguments are taken by value because the coroutine still needs them after the pause, when
// references to the caller's temporaries would dangle.
async::Task<cloud::SignInResult> answerWith(Answer answer, std::string message) {
  // The pause makes the answer arrive from the event loop after submit has returned, so the tests
  // can see the form busy.
  auto pause = async::sleepFor(1ms);
  co_await pause;
  // A pool error wins over a general one, and the step counts only when neither is set.
  if (answer.authError)
    throw cloud::AuthException(*answer.authError, message);
  if (answer.otherError)
    throw std::runtime_error(message);
  co_return cloud::SignInResult{answer.step};
}

class SignInFormModelTest : public ::testing::Test {
 protected:
  // The remembered e-mail is shared by all forms and outlives them, so one test would otherwise
  // prefill the next.
  void SetUp() override { SignInFormModel::rememberedEmail().clear(); }

  // Builds a form whose three requests record what they were sent and then reply with the
  // fixture's answers. An answer is copied when its request is made, so a test sets it before
  // calling submit.
  std::unique_ptr<SignInFormModel> make() {
    auto model = std::make_unique<SignInFormModel>(
        flow, SignInRequests{
                  .signIn =
                      [this](std::string email, std::string password) {
                        sentEmail = email;
                        sentPassword = password;
                        return answerWith(signInAnswer, "pool says no");
                      },
                  .confirmSignIn =
                      [this](std::string code) {
                        sentCode = code;
                        return answerWith(confirmAnswer, "Invalid code received for user");
                      },
                  .resendSignUpCode = [this](std::string email) -> async::Task<void> {
                    // Unlike the two requests above, this one returns nothing, so it awaits the
                    // answer itself and drops the result; an error still passes through.
                    resentTo.push_back(email);
                    co_await answerWith(resendAnswer, "resend failed");
                  },
              });
    model->onNotice = [this](const SignInNotice& notice) { notices.push_back(notice); };
    // The raw pointer stays valid when the unique_ptr is returned, since only ownership moves. It
    // must not be used after the form is gone. Each change adds one entry, so a whole attempt
    // reads true, false.
    model->onChanged = [this, m = model.get()] { busySeen.push_back(m->state().busy); };
    return model;
  }
  void settle(SignInFormModel& model) {
    // This relies on submit setting busy before it returns; otherwise the loop would end before
    // the answer came.
    async::runLoopUntil([&] { return !model.state().busy; });
  }

  // The form works on this object, so it has to outlive the form. Tests keep their form in a
  // local, which goes before the fixture.
  AuthenticatorState flow;
  Answer signInAnswer, confirmAnswer, resendAnswer;
  std::string sentEmail, sentPassword, sentCode;
  std::vector<std::string> resentTo;
  std::vector<SignInNotice> notices;
  std::vector<bool> busySeen;
};

TEST_F(SignInFormModelTest, EachAnswerOfTheSignInMovesTheFormOrTheFlow) {
  struct Case {
    const char* name;
    Answer signIn;
    Answer resend;
    bool needsCode;
    AuthStep step;
    std::string username, password;  // the flow's values after the attempt
    std::vector<Kind> notices;
    std::vector<std::string> resentTo;
  };
  // The flow keeps the password only in the three unconfirmed-account rows; in the others it ends
  // up empty. Those three differ in the resend: a sent code moves on with a notice, a refusal by
  // the pool moves on silently, and any other failure stays on the sign-in step with an
  // unexpected-error notice. A wrong password and an unknown login give the same notice, so the
  // user cannot tell them apart.
  const std::vector<Case> cases{
      {"signed in", {SignInStep::done}, {}, false, AuthStep::signIn, "a@x.example", "", {}, {}},
      {"authenticator code",
       {SignInStep::confirmSignInWithTotpMfaCode},
       {},
       true,
       AuthStep::signIn,
       "a@x.example",
       "",
       {},
       {}},
      {"temporary password",
       {SignInStep::confirmSignInWithNewPassword},
       {},
       false,
       AuthStep::continueSignInWithNewPassword,
       "a@x.example",
       "",
       {},
       {}},
      {"reset required (values cleared)",
       {SignInStep::resetPassword},
       {},
       false,
       AuthStep::resetPassword,
       "",
       "",
       {},
       {}},
      {"not confirmed: new code sent",
       {SignInStep::confirmSignUp},
       {},
       false,
       AuthStep::confirmSignUp,
       "a@x.example",
       " pw ",
       {Kind::notConfirmedNewCode},
       {"a@x.example"}},
      {"not confirmed: pool refuses a new code",
       {SignInStep::confirmSignUp},
       {.authError = AuthErrorKind::limitExceeded},
       false,
       AuthStep::confirmSignUp,
       "a@x.example",
       " pw ",
       {},
       {"a@x.example"}},
      {"not confirmed: the code request breaks",
       {SignInStep::confirmSignUp},
       {.otherError = true},
       false,
       AuthStep::signIn,
       "a@x.example",
       " pw ",
       {Kind::unexpectedSignIn},
       {"a@x.example"}},
      {"SMS code: not handled",
       {SignInStep::confirmSignInWithSmsMfaCode},
       {},
       false,
       AuthStep::signIn,
       "a@x.example",
       "",
       {},
       {}},
      {"wrong password",
       {.authError = AuthErrorKind::notAuthorized},
       {},
       false,
       AuthStep::signIn,
       "a@x.example",
       "",
       {Kind::wrongEmailOrPassword},
       {}},
      {"unknown login",
       {.authError = AuthErrorKind::userNotFound},
       {},
       false,
       AuthStep::signIn,
       "a@x.example",
       "",
       {Kind::wrongEmailOrPassword},
       {}},
      {"other pool error",
       {.authError = AuthErrorKind::network},
       {},
       false,
       AuthStep::signIn,
       "a@x.example",
       "",
       {Kind::poolError},
       {}},
      {"not a pool error",
       {.otherError = true},
       {},
       false,
       AuthStep::signIn,
       "a@x.example",
       "",
       {Kind::unexpectedSignIn},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The form of the previous row is already destroyed here, so the flow can be replaced.
    // Clearing the recorders as well keeps each row independent of the one before.
    flow = {};
    flow.changeStep(AuthStep::signIn);
    signInAnswer = c.signIn;
    resendAnswer = c.resend;
    notices.clear();
    resentTo.clear();
    busySeen.clear();
    auto model = make();
    // This stands for typing in the field: it puts the trimmed e-mail in the flow, which the
    // username column then expects.
    model->emailChanged("  a@x.example ");
    model->submit("  a@x.example ", " pw ", "");
    // Checked before the loop runs, so busy has to be set within submit itself.
    EXPECT_TRUE(model->state().busy);
    settle(*model);
    EXPECT_EQ(sentEmail, "a@x.example") << "the e-mail is trimmed";
    EXPECT_EQ(sentPassword, " pw ") << "the password goes as typed";
    EXPECT_EQ(model->state().needsCode, c.needsCode);
    EXPECT_EQ(flow.currentStep(), c.step);
    EXPECT_EQ(flow.username(), c.username);
    EXPECT_EQ(flow.password(), c.password);
    std::vector<Kind> kinds;
    for (const SignInNotice& n : notices)
      kinds.push_back(n.kind);
    EXPECT_EQ(kinds, c.notices);
    EXPECT_EQ(resentTo, c.resentTo);
    // Exactly two changes are allowed, one when the attempt starts and one when it ends, whether
    // it succeeded or threw.
    EXPECT_EQ(busySeen, (std::vector<bool>{true, false}));
  }
}

TEST_F(SignInFormModelTest, AnotherPoolErrorIsShownInItsOwnWords) {
  signInAnswer = {.authError = AuthErrorKind::limitExceeded};
  auto model = make();
  model->submit("a@x.example", "pw", "");
  settle(*model);
  ASSERT_EQ(notices.size(), 1u);
  // The notice carries the message of the pool's exception, here the text given to answerWith.
  EXPECT_EQ(notices[0].poolText, "pool says no");
}

TEST_F(SignInFormModelTest, OnceACodeIsAskedTheFormSendsTheTrimmedCode) {
  signInAnswer = {SignInStep::confirmSignInWithTotpMfaCode};
  auto model = make();
  model->submit("a@x.example", "pw", "");
  settle(*model);
  // The rest depends on this: only a form that needs a code sends the next submits to
  // confirmSignIn instead of signIn.
  ASSERT_TRUE(model->state().needsCode);

  struct Case {
    const char* name;
    Answer answer;
    std::vector<Kind> notices;
  };
  // All rows run on one form, so each attempt also shows that the one before left it usable. A
  // general failure at this stage has its own kind, unexpectedVerify, unlike the one for the first
  // sign-in request.
  const std::vector<Case> cases{
      {"accepted", {SignInStep::done}, {}},
      {"another step: nothing shown", {SignInStep::continueSignInWithTotpSetup}, {}},
      {"wrong code", {.authError = AuthErrorKind::codeMismatch}, {Kind::poolError}},
      {"not a pool error", {.otherError = true}, {Kind::unexpectedVerify}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    confirmAnswer = c.answer;
    notices.clear();
    // Emptied so that a code left from the previous row cannot satisfy the check.
    sentCode.clear();
    model->submit("a@x.example", "pw", " 123456 ");
    settle(*model);
    EXPECT_EQ(sentCode, "123456");
    std::vector<Kind> kinds;
    for (const SignInNotice& n : notices)
      kinds.push_back(n.kind);
    EXPECT_EQ(kinds, c.notices);
    EXPECT_TRUE(model->state().needsCode) << "the code field stays for the life of the form";
  }
  notices.clear();
  confirmAnswer = {.authError = AuthErrorKind::codeMismatch};
  // Once a code is asked for, it is sent even with the e-mail and password empty.
  model->submit("", "", "1");
  settle(*model);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].poolText, "Invalid code received for user");
}

TEST_F(SignInFormModelTest, WhileBusyASecondSubmitSendsNothing) {
  auto model = make();
  model->submit("a@x.example", "pw", "");
  // The first attempt is still waiting for its answer. With the recorder emptied, any value found
  // after the second submit would mean that it reached the pool.
  sentEmail.clear();
  model->submit("b@x.example", "pw", "");
  EXPECT_EQ(sentEmail, "");
  settle(*model);
}

TEST_F(SignInFormModelTest, AFormClosedDuringAnAttemptShowsNothingAfterwards) {
  signInAnswer = {.authError = AuthErrorKind::notAuthorized};
  auto model = make();
  model->submit("a@x.example", "pw", "");
  // Destroys the form while its request is still waiting for the answer.
  model.reset();
  // Twenty milliseconds leave ample time for the refusal due after one. A late onChanged would add
  // a second entry to busySeen and read the destroyed form.
  async::runLoopFor(20ms);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(busySeen, (std::vector<bool>{true}));
}

TEST_F(SignInFormModelTest, TheRememberedEmailFollowsTheFieldAndOutlivesTheForm) {
  // A name in the flow is preferred as the start value, and it is trimmed.
  flow.setUsername("  from.flow@x.example ");
  EXPECT_EQ(make()->startEmail(), "from.flow@x.example");
  {
    // The block closes this form, so the next one can get the typed address only from the
    // remembered value.
    auto model = make();
    model->emailChanged(" typed@x.example  ");
    EXPECT_EQ(flow.username(), "typed@x.example");
  }
  // Emptying the flow takes away the preferred source and leaves just the remembered address.
  flow.setUsername("");
  EXPECT_EQ(make()->startEmail(), "typed@x.example") << "an empty flow name keeps the last one";

  auto model = make();
  // The address goes along to the reset step, trimmed, so it need not be typed again there.
  model->forgotPassword(" typed@x.example ");
  EXPECT_EQ(flow.currentStep(), AuthStep::resetPassword);
  EXPECT_EQ(flow.username(), "typed@x.example");
}

TEST_F(SignInFormModelTest, TheEyeTogglesThePassword) {
  auto model = make();
  EXPECT_FALSE(model->state().showPassword);
  model->togglePassword();
  EXPECT_TRUE(model->state().showPassword);
  model->togglePassword();
  EXPECT_FALSE(model->state().showPassword);
}

}  // namespace
}  // namespace ov
