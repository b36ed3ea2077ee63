// The interface root without a cloud: the update screen of a blocked run, the sign-in screen's
// width rule and its version line.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include "app/app_root.h"
#include "app/authenticator/authenticator.h"
#include "app/authenticator/busy_button.h"
#include "app/authenticator/confirm_account_form.h"
#include "app/authenticator/confirm_reset_password_form.h"
#include "app/authenticator/form_width_box.h"
#include "app/authenticator/reset_password_form.h"
#include "app/authenticator/sign_up_form.h"
#include "app/l10n/app_language.h"
#include "app/my_app.h"
#include "app/startup/version_display.h"
#include "tests/support/scratch_preferences.h"
#include "tests/support/ui_harness.h"
#include "ui/toolkit.h"

namespace ov {
namespace {

using test::Role;
using test::UiHarness;

// The chosen language is state shared by the whole process, so each test starts from English and
// clears the choice afterwards; otherwise the texts looked up here would depend on the test order.
class SignInScreenTest : public ::testing::Test {
 protected:
  // The toolkit has to be ready before any test creates a widget, and once per suite is enough.
  static void SetUpTestSuite() { ui::initToolkit(); }
  void SetUp() override { AppLanguage::chosen().setValue(std::string("en")); }
  void TearDown() override { AppLanguage::chosen().setValue(std::nullopt); }

  static VersionGateResult passed() { return {.blocked = false, .version = "1.4.2", .build = 57}; }

  // Unconfigured: the sign-in flow has no back end.
  testing::ScratchPreferences prefs_;
  // Declared after the preferences because it receives a pointer to their store, and so it is
  // destroyed before them.
  AppRoot root_{{}, AppRoot::Platform{.preferences = &prefs_.store()}};
};

TEST_F(SignInScreenTest, BlockedRunShowsOnlyTheUpdateScreen) {
  // German is chosen, yet the texts below are expected in English: this screen does not follow the
  // language choice.
  AppLanguage::chosen().setValue(std::string("de"));
  UiHarness ui;
  // The empty store address is what selects the reload button; with an address the screen offers
  // the store instead.
  VersionGateResult gate{
      .blocked = true, .version = "1.0.0", .build = 3, .minVersion = "1.2.0", .storeUrl = ""};
  auto* app = Gtk::make_managed<MyApp>(gate, root_.services());
  ui.show(*app);
  EXPECT_NE(ui.findByText("Update Required"), nullptr);
  EXPECT_NE(
      ui.findByText("A newer version of the Orvanta app is available. Please update to continue."),
      nullptr);
  EXPECT_NE(ui.findByText("Required version: 1.2.0\nYour version: 1.0.0"), nullptr);
  Gtk::Widget* reload = ui.findByText("Reload Page", Role::button);
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(ui.findByText("Open App Store", Role::button), nullptr);
  EXPECT_EQ(ui.findByName("language-menu"), nullptr);
  EXPECT_EQ(ui.findByName("sign-in-step-area"), nullptr);
  // A blocked run builds no sign-in flow at all, so callers must expect null here.
  EXPECT_EQ(app->authenticator(), nullptr);

  // The click only brings up a hint to refresh, which is awaited because the interface updates
  // through the main loop.
  ui.click(*reload);
  ui.pumpUntil([&] {
    return ui.findByText("Please refresh this page to load the latest version.") != nullptr;
  });
}

TEST_F(SignInScreenTest, BlockedRunWithAStoreAndNoMinimumVersion) {
  UiHarness ui;
  // No minimum version is set, so its line must be absent, and the gate's own message stands where
  // the default sentence was.
  VersionGateResult gate{.blocked = true,
                         .version = "1.0.0",
                         .build = 3,
                         .message = "Please update",
                         .storeUrl = "https://store.example/orvanta"};
  auto* app = Gtk::make_managed<MyApp>(gate, root_.services());
  ui.show(*app);
  EXPECT_NE(ui.findByText("Please update"), nullptr);
  EXPECT_NE(ui.findByText("Open App Store", Role::button), nullptr);
  EXPECT_EQ(ui.findByText("Reload Page", Role::button), nullptr);
  // Searches inside every text, because the unwanted line would also contain version numbers and
  // an exact lookup could miss it.
  for (const std::string& text : ui.texts()) {
    EXPECT_EQ(text.find("Required version"), std::string::npos);
  }
}

TEST_F(SignInScreenTest, FormWidthFollowsTheWindow) {
  // The width is 90 % of the window, rounded down and capped at 400: 300 gives 270, 444 gives 399
  // from 399.6, and 1280 would give 1152 and so hits the cap.
  EXPECT_EQ(formWidthFor(300), 270);
  EXPECT_EQ(formWidthFor(1280), 400);
  EXPECT_EQ(formWidthFor(444), 399);

  UiHarness ui(1280, 720);
  auto* app = Gtk::make_managed<MyApp>(passed(), root_.services());
  ui.show(*app);
  Gtk::Widget* area = ui.findByName("sign-in-step-area");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->get_allocated_width(), 400);
  auto* box = dynamic_cast<FormWidthBox*>(area);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->width(), 400);
  // 90 % of 300 is the limit; the 24-pixel margins on both sides leave the form less.
  ASSERT_TRUE(ui.resize(300, 720));
  // Waits for the box's limit, not for its allocated width, which ends up smaller: 300 less two
  // margins of 24 is 252, and the check below allows one pixel of rounding.
  ui.pumpUntil([&] { return box->width() == 270; });
  EXPECT_LE(area->get_allocated_width(), 270);
  EXPECT_GE(area->get_allocated_width(), 300 - 2 * 24 - 1);
  // Widening again shows that the limit also grows back and is not just lowered once.
  ASSERT_TRUE(ui.resize(1280, 720));
  ui.pumpUntil([&] { return area->get_allocated_width() == 400; });
  ASSERT_TRUE(ui.resize(300, 720));
  std::string shot = ui.screenshot("sign_in_screen_300.png");
  EXPECT_FALSE(shot.empty());
}

TEST_F(SignInScreenTest, VersionLineOnlyOnTheSignInStep) {
  UiHarness ui(1280, 1000);
  auto* app = Gtk::make_managed<MyApp>(passed(), root_.services());
  ui.show(*app);
  ASSERT_NE(ui.findByText("Sign In", Role::button), nullptr);
  auto* version = dynamic_cast<VersionDisplay*>(ui.findByName("version-display"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(version->text(), "Version: 1.4.2");
  // A click switches the build number on and the next one switches it off, so the line ends as it
  // began.
  ASSERT_TRUE(ui.click(*version));
  EXPECT_EQ(version->text(), "Version: 1.4.2 (build 57)");
  ASSERT_TRUE(ui.click(*version));
  EXPECT_EQ(version->text(), "Version: 1.4.2");
  ui.screenshot("sign_in_screen.png");

  ui.click(*ui.findByName("sign-up-link"));
  ui.pumpUntil([&] { return ui.findByText("Create Account", Role::button); });
  EXPECT_EQ(ui.findByName("version-display"), nullptr);
  EXPECT_NE(ui.findByName("language-menu"), nullptr);

  // The step is set directly on the state, since without a back end no form could be submitted
  // successfully to get there.
  app->authenticator()->state().changeStep(AuthStep::confirmSignUp);
  ui.pumpUntil([&] { return ui.findByName("confirm-account-form"); });
  EXPECT_EQ(ui.findByName("version-display"), nullptr);
  // A screen reader reads each field by its title.
  const auto nodes = ui.accessibleNodes();
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "text", "Email"));
  EXPECT_TRUE(UiHarness::hasAccessible(nodes, "text", "Confirmation code"));

  app->authenticator()->state().changeStep(AuthStep::resetPassword);
  ui.pumpUntil([&] { return ui.findByText("Send code", Role::button); });
  EXPECT_EQ(ui.findByName("version-display"), nullptr);

  // Returning to the first step must bring the version line back, so leaving that step does not
  // remove it for good.
  app->authenticator()->state().changeStep(AuthStep::signIn);
  ui.pumpUntil([&] { return ui.findByName("version-display"); });
}

TEST_F(SignInScreenTest, LayoutOfTheUpdateScreen) {
  UiHarness ui(1280, 720);
  // Minimum version and store address are both set, so the audit covers the required-version line
  // together with the store button, which the tests above show only separately.
  VersionGateResult gate{.blocked = true,
                         .version = "1.0.0",
                         .build = 3,
                         .minVersion = "1.2.0",
                         .storeUrl = "https://store.example/orvanta"};
  ui.show(*Gtk::make_managed<MyApp>(gate, root_.services()));
  ui.pumpUntil([&] { return ui.findByText("Update Required") != nullptr; });
  ui.auditLayout();
}

// Each step of signing in with its form settled, in English and in German.
struct LayoutStep {
  const char* name;
  AuthStep step;
  // A plain function pointer, so the instances of shows below can be listed as values.
  bool (*settled)(UiHarness&);  // the step's own form is shown
  // GoogleTest finds this friend by argument-dependent lookup and prints the step's name in
  // failure messages instead of the raw bytes of the struct.
  friend void PrintTo(const LayoutStep& step, std::ostream* out) { *out << step.name; }
};

template <class Form>
bool shows(UiHarness& ui) {
  return ui.findFirst<Form>() != nullptr;
}

// The parameters are the step, the language and whether the form is sent empty. WithParamInterface
// is added separately because the base fixture already derives from Test.
class SignInStepLayoutTest
    : public SignInScreenTest,
      public ::testing::WithParamInterface<std::tuple<LayoutStep, std::string, bool>> {};

TEST_P(SignInStepLayoutTest, LayoutOfTheStep) {
  // Not a structured binding: clang 14 lets no lambda capture one.
  const LayoutStep& step = std::get<0>(GetParam());
  const std::string& language = std::get<1>(GetParam());
  const bool submitted = std::get<2>(GetParam());
  // Replaces the English set in SetUp, before the app is built, so its first form already appears
  // in the case's language. TearDown clears it again.
  AppLanguage::chosen().setValue(language);
  UiHarness ui(1280, 900);
  auto* app = Gtk::make_managed<MyApp>(passed(), root_.services());
  ui.show(*app);
  // The flow starts at the sign-in step. Its form must be up before the step is changed, or the
  // change could come before there is a screen to switch.
  ui.pumpUntil([&] { return ui.findByName("sign-in-email") != nullptr; });
  if (step.step != AuthStep::signIn)
    app->authenticator()->state().changeStep(step.step);
  ui.pumpUntil([&] { return step.settled(ui); });
  if (submitted) {
    // Sent empty: each field says what it is missing.
    auto* send = ui.findFirst<BusyButton>();
    // Fatal, because the next line dereferences the button.
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(ui.click(*send));
    // The field messages change the form's height, so the layout has to come to rest before it is
    // audited.
    ui.settle();
  }
  ui.auditLayout();
}

// Five steps, two languages and two submit states give 20 cases.
INSTANTIATE_TEST_SUITE_P(
    Steps, SignInStepLayoutTest,
    ::testing::Combine(
        ::testing::Values(
            LayoutStep{"signIn", AuthStep::signIn, shows<VersionDisplay>},
            LayoutStep{"signUp", AuthStep::signUp, shows<SignUpForm>},
            LayoutStep{"confirmSignUp", AuthStep::confirmSignUp, shows<ConfirmAccountForm>},
            LayoutStep{"resetPassword", AuthStep::resetPassword, shows<ResetPasswordForm>},
            LayoutStep{"confirmResetPassword", AuthStep::confirmResetPassword,
                       shows<ConfirmResetPasswordForm>}),
        ::testing::Values("en", "de"), ::testing::Bool()),
    [](const auto& info) {
      // Builds names such as signUp_de_sent. GoogleTest accepts only letters, digits and
      // underscores and needs each name to be unique; without the suffix the two submit states
      // would collide.
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param) +
             (std::get<2>(info.param) ? "_sent" : "");
    });

// A build of 0 counts as unknown and is left out even when asked for.
TEST(VersionDisplayText, BuildOnlyWhenPositiveAndAsked) {
  EXPECT_EQ(VersionDisplay::text("1.0.0", 0, true), "Version: 1.0.0");
  EXPECT_EQ(VersionDisplay::text("1.0.0", 57, false), "Version: 1.0.0");
  EXPECT_EQ(VersionDisplay::text("1.0.0", 57, true), "Version: 1.0.0 (build 57)");
}

}  // namespace
}  // namespace ov
