#include "plugins/url_launcher/url_launcher_plugin.h"

#include <gio/gio.h>

#include <cstdio>

#include "engine/method_arguments.h"
#include "plugins/url_launcher/launchable_url.h"

namespace ov::plugins {
namespace {

bool hasDefaultApplication(const std::string& scheme) {
  g_autoptr(GAppInfo) app = g_app_info_get_default_for_uri_scheme(scheme.c_str());
  return app != nullptr;
}

void canLaunch(const nlohmann::ordered_json& arguments, const engine::MethodResponder& respond) {
  auto scheme = launchableScheme(engine::requireString(arguments, "url"));
  respond.success(scheme.has_value() && hasDefaultApplication(*scheme));
}

void launch(const nlohmann::ordered_json& arguments, const engine::MethodResponder& respond) {
  auto url = engine::requireString(arguments, "url");
  if (!launchableScheme(url)) {
    respond.error("unsupported_url",
                  "Only http, https and mailto addresses can be opened, not " + url);
    return;
  }
  g_app_info_launch_default_for_uri_async(
      url.c_str(), nullptr, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* respond = static_cast<engine::MethodResponder*>(data);
        g_autoptr(GError) error = nullptr;
        bool launched = g_app_info_launch_default_for_uri_finish(result, &error);
        if (!launched) {
          std::fprintf(stderr, "[url_launcher] %s\n", error->message);
        }
        respond->success(launched);
        delete respond;
      },
      new engine::MethodResponder(respond));
}

}  // namespace

void UrlLauncherPlugin::registerWithRegistrar(engine::PluginRegistrar& registrar) {
  registrar.setMethodHandler(kChannel,
                             [](const engine::MethodCall& call, engine::MethodResponder respond) {
                               if (call.method == "canLaunch") {
                                 canLaunch(call.arguments, respond);
                               } else if (call.method == "launch") {
                                 launch(call.arguments, respond);
                               } else {
                                 respond.notImplemented(call.method);
                               }
                             });
}

}  // namespace ov::plugins
