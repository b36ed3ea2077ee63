#include <gtkmm/label.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/app_root.h"
#include "app/l10n/app_language.h"
#include "app/models/amplify_config.h"
#include "app/my_app.h"
#include "app/startup/version_gate.h"
#include "cloud/api/cloud_client.h"
#include "cloud/config/configuration_exception.h"
#include "engine/app_entry.h"
#include "engine/method_channel.h"
#include "platform/async/rethrow_if_cancelled.h"
#include "platform/async/task_scope.h"
#include "platform/desktop/launch_error.h"
#include "platform/desktop/launcher.h"
#include "platform/log/log.h"
#include "platform/settings/installation_settings.h"
#include "ui/toolkit.h"

namespace ov {

namespace {

constexpr const char* kCloudSetUpFailed = "Error configuring the cloud client";

// Never fails with an ordinary exception: start-up goes on with the client unconfigured.
async::Task<void> setUpCloud(cloud::CloudClient& client) {
  try {
    client.configure(amplifyConfig);
    auto restoring = client.auth().restore();
    co_await restoring;
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string(kCloudSetUpFailed) + ": " + e.what());
  }
}

// One centred line, in English, and nothing to do but close the window.
Gtk::Widget* errorRoot(const std::string& text) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name("error-root");
  label->set_line_wrap(true);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  return label;
}

void setTitleWhenReady() {
  static const engine::MethodChannel windowControl("orvanta/window_control");
  windowControl.invokeMethod("whenReady", nullptr, [](engine::MethodResult ready) {
    if (!ready.ok()) {
      log::debugOnly("Window control: " + ready.error().message);
      return;
    }
    windowControl.invokeMethod("setTitle", {{"title", "Orvanta"}}, [](engine::MethodResult set) {
      if (!set.ok()) {
        log::debugOnly("Window title: " + set.error().message);
        return;
      }
      std::printf("[orvanta_app] window title set\n");
      std::fflush(stdout);
    });
  });
}

async::Task<void> runMain(GtkContainer* view) {
  Gtk::Widget* root = nullptr;
  try {
    ui::initToolkit();
    // The process's services: made once, here, and kept until the process ends.
    static auto* services = new AppRoot(
        settings::InstallationSettings::load(settings::InstallationSettings::programFile()));
    auto settingUp = setUpCloud(services->cloud());
    co_await settingUp;
    auto checking = checkMinVersion(services->cloud());
    VersionGateResult versionGate = co_await checking;
    auto loading = AppLanguage::load(services->services().languageStore);
    co_await loading;
    root = Gtk::make_managed<MyApp>(std::move(versionGate), services->services());
  } catch (const cloud::ConfigurationException& e) {
    root = errorRoot(std::string(kCloudSetUpFailed) + ": " + e.what());
  } catch (const std::exception& e) {
    async::rethrowIfCancelled();
    log::debugOnly(std::string("Initialization error: ") + e.what());
    root = errorRoot(std::string("Error initializing app: ") + e.what());
  }
  gtk_container_add(view, root->gobj());
  root->show();
  setTitleWhenReady();
}

}  // namespace

async::Task<void> launchLegacyReportCenter(const settings::InstallationSettings& settings,
                                           const desktop::Launcher& launcher) {
  const std::string url =
      "https://" + settings.webSiteHost() + "/retrieveReports/v2.4/index.html#/getReports";
  auto opening = launcher.openUri(url);
  bool opened = co_await opening;
  if (!opened) {
    throw desktop::LaunchError("Could not launch " + url);
  }
}

}  // namespace ov

extern "C" void orvanta_app_main(const ov::engine::EntryContext& context) {
  // The host's arguments are not used; the line tells the host's tests what arrived.
  std::printf("[orvanta_app] started with %zu arguments: %s\n", context.arguments.size(),
              nlohmann::ordered_json(context.arguments).dump().c_str());
  std::fflush(stdout);
  // Lives as long as the process: start-up hands its widgets to the engine's view.
  static auto* startUp = new ov::async::TaskScope("main");
  startUp->spawn(ov::runMain(context.view));
}
