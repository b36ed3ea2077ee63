// The real program under Xvfb against the dev cloud, driven through the accessibility bus as an
// assistive technology would: fields filled in, buttons pressed, texts read from the screen.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "cloud/auth/auth_client.h"
#include "platform/async/run_until_complete.h"
#include "platform/http/client.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/signin/accessible_tree.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

namespace ov {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AccessibleTree;

// A private accessibility bus for this process and the programs it starts.
class AccessibilityBus : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* argv[] = {"dbus-daemon",
                          "--config-file=/usr/share/defaults/at-spi2/accessibility.conf",
                          "--nofork", "--print-address", nullptr};
    int out = -1;
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                         G_SPAWN_SEARCH_PATH, nullptr, nullptr, &pid_, nullptr,
                                         &out, nullptr, &error))
        << error->message;
    std::string address;
    char c = 0;
    while (read(out, &c, 1) == 1 && c != '\n')
      address += c;
    close(out);
    ASSERT_FALSE(address.empty());
    setenv("AT_SPI_BUS_ADDRESS", address.c_str(), 1);
    // The registry, started here so that it finds the bus by the same address.
    const char* registry[] = {"/usr/libexec/at-spi2-registryd", nullptr};
    ASSERT_TRUE(g_spawn_async(nullptr, const_cast<char**>(registry), nullptr, G_SPAWN_DEFAULT,
                              nullptr, nullptr, &registryPid_, &error))
        << error->message;
  }
  void TearDown() override {
    for (GPid pid : {registryPid_, pid_}) {
      if (pid > 0) {
        kill(pid, SIGTERM);
        g_spawn_close_pid(pid);
      }
    }
  }

 private:
  GPid pid_ = -1;
  GPid registryPid_ = -1;
};

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);
const auto* const kAccessibility = ::testing::AddGlobalTestEnvironment(new AccessibilityBus);

// One run of the real program; ended when the test is done with it.
class Program {
 public:
  // Each run has a keyring of its own, so it starts signed out.
  Program() : keyring_(std::make_unique<testing::KeyringSession>()) {
    const fs::path program = fs::path(std::getenv("ORVANTA_BUILD_DIR")) / "bin" / "orvanta";
    const char* argv[] = {program.c_str(), nullptr};
    GError* error = nullptr;
    GSubprocessLauncher* launcher = g_subprocess_launcher_new(G_SUBPROCESS_FLAGS_STDOUT_SILENCE);
    // Preferences of its own, and the system language English.
    g_subprocess_launcher_setenv(launcher, "XDG_CONFIG_HOME", config_.path().c_str(), TRUE);
    g_subprocess_launcher_setenv(launcher, "LANG", "en_US.UTF-8", TRUE);
    g_subprocess_launcher_unsetenv(launcher, "LANGUAGE");
    g_subprocess_launcher_unsetenv(launcher, "LC_ALL");
    g_subprocess_launcher_unsetenv(launcher, "LC_MESSAGES");
    process_ = g_subprocess_launcher_spawnv(launcher, argv, &error);
    g_object_unref(launcher);
    if (!process_) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
    }
  }
  ~Program() {
    if (process_) {
      g_subprocess_force_exit(process_);
      g_subprocess_wait(process_, nullptr, nullptr);
      g_object_unref(process_);
    }
  }
  pid_t pid() const { return std::atoi(g_subprocess_get_identifier(process_)); }

  // Reads the program's screen until done holds for it.
  bool waitFor(const std::function<bool(const AccessibleTree&)>& done,
               std::chrono::seconds timeout = 30s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      if (done(AccessibleTree::of(pid())))
        return true;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

 private:
  std::unique_ptr<testing::KeyringSession> keyring_;
  testing::TempDir config_;
  GSubprocess* process_ = nullptr;
};

std::string describe(const AccessibleTree& tree) {
  std::string out;
  for (const auto& node : tree.nodes())
    out += "\n  " + node.role + ": " + node.name;
  return out;
}

std::function<bool(const AccessibleTree&)> shows(const std::string& name) {
  return [name](const AccessibleTree& t) { return t.has(name); };
}

// Fills in the sign-in form and presses its main button.
void signIn(Program& program, const std::string& email, const std::string& password) {
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Sign In") != nullptr;
  })) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree tree = AccessibleTree::of(program.pid());
  auto fields = tree.all("text");
  auto passwords = tree.all("password text");
  ASSERT_EQ(fields.size(), 1u) << describe(tree);
  ASSERT_EQ(passwords.size(), 1u) << describe(tree);
  ASSERT_TRUE(AccessibleTree::setText(*fields[0], email));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[0], password));
  ASSERT_TRUE(AccessibleTree::press(*tree.find("push button", "Sign In")));
}

TEST(RealProgramE2eTest, NewerVersionRequiredShowsOnlyTheUpdateScreen) {
  http::Client http;
  testing::AppConfigRow linuxRow(http, {{"id", "linux"},
                                        {"platform", "linux"},
                                        {"minVersion", "99.0.0"},
                                        {"forceUpdate", true},
                                        {"storeUrl", ""}});
  Program program;
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) { return t.has("Update Required"); }))
      << describe(AccessibleTree::of(program.pid()));
  AccessibleTree tree = AccessibleTree::of(program.pid());
  EXPECT_NE(tree.find("push button", "Reload Page"), nullptr) << describe(tree);
  EXPECT_NE(tree.find("push button", "Close"), nullptr);
  EXPECT_EQ(tree.find("push button", "Sign In"), nullptr);
  EXPECT_TRUE(tree.all("text").empty());
}

TEST(RealProgramE2eTest, WrongPasswordThenDemoLoginReachesTheHomeScreen) {
  Program program;
  signIn(program, "demo@orvanta.test", "not-the-password");
  EXPECT_TRUE(program.waitFor(shows("Incorrect email or password.")))
      << describe(AccessibleTree::of(program.pid()));
  AccessibleTree tree = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::setText(*tree.all("password text").at(0), "OrvantaDemo#2026"));
  ASSERT_TRUE(AccessibleTree::press(*tree.find("push button", "Sign In")));
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, SignUpThenConfirmWithTheMailedCodeSignsIn) {
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-signup");
  const std::string password = "Fresh#Pass2026";
  Program program;
  ASSERT_TRUE(program.waitFor(shows("Don't have an account or never used the app? Sign Up")));
  AccessibleTree signInScreen = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::press(
      *signInScreen.find("push button", "Don't have an account or never used the app? Sign Up")));
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Create Account") != nullptr;
  })) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree signUp = AccessibleTree::of(program.pid());
  auto passwords = signUp.all("password text");
  ASSERT_EQ(signUp.all("text").size(), 1u) << describe(signUp);
  ASSERT_EQ(passwords.size(), 2u) << describe(signUp);
  ASSERT_TRUE(AccessibleTree::setText(*signUp.all("text")[0], email));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[0], password));
  ASSERT_TRUE(AccessibleTree::setText(*passwords[1], password));
  ASSERT_TRUE(AccessibleTree::press(*signUp.find("push button", "Create Account")));

  ASSERT_TRUE(program.waitFor(shows("Confirm your account")))
      << describe(AccessibleTree::of(program.pid()));
  AccessibleTree confirm = AccessibleTree::of(program.pid());
  auto fields = confirm.all("text");
  ASSERT_EQ(fields.size(), 2u) << describe(confirm);  // e-mail, code
  ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::DevCloud::lastCode(http, email)));
  ASSERT_TRUE(AccessibleTree::press(*confirm.find("push button", "Confirm")));
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, AuthenticatorAppLoginAsksForTheCode) {
  // A login with an authenticator app, set up through a client of the test's own.
  http::Client http;
  const std::string email = testing::DevCloud::uniqueEmail("program-totp");
  const std::string password = "Fresh#Pass2026";
  std::unique_ptr<cloud::AuthClient> auth = testing::DevCloud::authClient(http);
  auto run = [](auto task) { return async::runUntilComplete(std::move(task), 20s); };
  run(auth->signUp(email, password, email));
  run(auth->confirmSignUp(email, testing::DevCloud::lastCode(http, email)));
  run(auth->signIn(email, password));
  const cloud::TotpSetupDetails setup = run(auth->setUpTotp());
  run(auth->verifyTotpSetup(testing::oathtoolTotp(setup.sharedSecret)));
  run(auth->updateMfaPreference(std::nullopt, cloud::MfaPreferenceChange::preferred));
  run(auth->signOut());

  Program program;
  signIn(program, email, password);
  ASSERT_TRUE(program.waitFor([](const AccessibleTree& t) {
    return t.find("push button", "Verify code") != nullptr;
  })) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree codeStep = AccessibleTree::of(program.pid());
  auto fields = codeStep.all("text");
  ASSERT_EQ(fields.size(), 2u) << describe(codeStep);  // e-mail, code
  ASSERT_TRUE(AccessibleTree::setText(*fields[1], testing::oathtoolTotp(setup.sharedSecret)));
  ASSERT_TRUE(AccessibleTree::press(*codeStep.find("push button", "Verify code")));
  EXPECT_TRUE(program.waitFor(shows("Orvanta Dashboard")))
      << describe(AccessibleTree::of(program.pid()));
}

TEST(RealProgramE2eTest, GermanFromTheLanguageMenu) {
  Program program;
  ASSERT_TRUE(program.waitFor(shows("Sign In")));
  AccessibleTree english = AccessibleTree::of(program.pid());
  ASSERT_TRUE(AccessibleTree::press(*english.find("toggle button", "Menu")));
  ASSERT_TRUE(program.waitFor(shows("Deutsch"))) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree menu = AccessibleTree::of(program.pid());
  const AccessibleTree::Node* german = nullptr;
  for (const auto& node : menu.nodes()) {
    if (node.name == "Deutsch" && node.role.find("menu item") != std::string::npos)
      german = &node;
  }
  ASSERT_NE(german, nullptr) << describe(menu);
  ASSERT_TRUE(AccessibleTree::press(*german));
  ASSERT_TRUE(program.waitFor(shows("Anmelden"))) << describe(AccessibleTree::of(program.pid()));
  AccessibleTree after = AccessibleTree::of(program.pid());
  EXPECT_FALSE(after.has("Sign In"));
  EXPECT_FALSE(after.has("Email"));
  EXPECT_TRUE(after.has("E-Mail"));
  EXPECT_TRUE(after.has("Noch kein Konto oder die App noch nie genutzt? Registrieren"));
}

}  // namespace
}  // namespace ov
