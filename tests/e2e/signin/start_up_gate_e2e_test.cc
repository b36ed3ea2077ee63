// The application's real entry against the dev cloud, with a remote "linux" row that asks for a
// newer version: the whole window is the update screen, in English whatever the stored language.
#include <gtest/gtest.h>
#include <gtkmm.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/l10n/app_language.h"
#include "cloud/api/cloud_client.h"
#include "engine/app_entry.h"
#include "platform/desktop/app_version.h"
#include "platform/http/client.h"
#include "platform/prefs/preferences.h"
#include "platform/settings/installation_settings.h"
#include "tests/cloud/support/devcloud_session.h"
#include "tests/e2e/support/devcloud_control.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/ui_harness.h"

extern "C" void orvanta_app_main(const ov::engine::EntryContext& context);

namespace ov {
namespace {

using namespace std::chrono_literals;
using test::Role;
using test::UiHarness;

const auto* const kKeyring =
    ::testing::AddGlobalTestEnvironment(new ov::testing::KeyringEnvironment);
const auto* const kBus = ::testing::AddGlobalTestEnvironment(new ov::testing::SessionBusHold);

TEST(StartUpGateE2eTest, NewerVersionRequiredShowsOnlyTheUpdateScreenInEnglish) {
  http::Client http;
  testing::AppConfigRow linuxRow(http, {{"id", "linux"},
                                        {"platform", "linux"},
                                        {"minVersion", "99.0.0"},
                                        {"minBuildNumber", 0},
                                        {"forceUpdate", true},
                                        {"message", nullptr},
                                        {"storeUrl", ""}});
  // The stored choice is German, in the preferences file of the user (here the test's
  // configuration folder, see CMakeLists.txt); the update screen does not follow it.
  ASSERT_NE(std::getenv("XDG_CONFIG_HOME"), nullptr) << "would write the real user's preferences";
  const std::filesystem::path preferences = prefs::Preferences::userFile();
  std::filesystem::remove(preferences);
  prefs::Preferences(preferences).set(std::string(AppLanguage::kPreferencesKey), "de");
  // The entry reads the installation's settings (this run's dev cloud) from the file the program
  // is pointed at, builds its services on them and configures its cloud client, as at every start.
  const testing::TempDir config;
  const std::filesystem::path build = testing::buildDir();
  const std::filesystem::path settings =
      config.write("installation.json", testing::DevCloud::installationJson(build).dump(2));
  g_setenv("ORVANTA_INSTALLATION_SETTINGS", settings.c_str(), TRUE);

  UiHarness ui;
  auto* view = Gtk::make_managed<Gtk::EventBox>();
  ui.show(*view);
  const std::vector<std::string> arguments;
  const std::filesystem::path data = testing::requiredEnv("ORVANTA_SHARE_DIR");
  orvanta_app_main({GTK_CONTAINER(view->gobj()), arguments, data});

  ui.pumpUntil([&] { return ui.findByText("Update Required") != nullptr; });
  EXPECT_EQ(AppLanguage::chosen().value(), std::optional<std::string>("de"));
  EXPECT_NE(
      ui.findByText("A newer version of the Orvanta app is available. Please update to continue."),
      nullptr);
  EXPECT_NE(ui.findByText("Required version: 99.0.0\nYour version: " +
                          std::string(desktop::appVersion())),
            nullptr);
  EXPECT_NE(ui.findByText("Reload Page", Role::button), nullptr);
  EXPECT_NE(ui.findByText("Close", Role::button), nullptr);
  EXPECT_EQ(ui.findByName("language-menu"), nullptr);
  EXPECT_EQ(ui.findByName("sign-in-step-area"), nullptr);
  EXPECT_EQ(ui.findAll({.role = Role::entry}).size(), 0u);
  ui.screenshot("update_screen_e2e.png");

  // The screen stays: the gate is not asked again.
  ui.pump(300ms);
  EXPECT_NE(ui.findByText("Update Required"), nullptr);
  AppLanguage::chosen().setValue(std::nullopt);
  std::filesystem::remove(preferences);
}

}  // namespace
}  // namespace ov
