#include "platform/desktop/launcher.h"

#include <gio/gio.h>

#include "engine/method_channel.h"
#include "platform/async/errors.h"
#include "platform/async/gio_call.h"
#include "platform/desktop/callback_awaiter.h"
#include "platform/desktop/launch_error.h"

namespace ov::desktop {
Launcher::Launcher(Channel channel) : channel_(std::move(channel)) {}

ov::async::Task<bool> Launcher::canOpenUri(std::string url) const {
  auto answer = call("canLaunch", std::move(url));
  co_return co_await answer;
}

ov::async::Task<bool> Launcher::openUri(std::string url) const {
  auto answer = call("launch", std::move(url));
  co_return co_await answer;
}

ov::async::Task<bool> Launcher::call(std::string method, std::string url) const {
  const nlohmann::ordered_json args = {{"url", url}};
  auto reply = CallbackAwaiter<ov::engine::MethodResult>(
      [&](CallbackAwaiter<ov::engine::MethodResult>::Deliver deliver) {
        channel_(method, args, std::move(deliver));
      });
  const ov::engine::MethodResult result = co_await reply;
  if (!result.ok()) {
    throw LaunchError(result.error().message);
  }
  if (!result.value().is_boolean()) {
    throw LaunchError("The URL launcher gave no answer for " + method);
  }
  co_return result.value().get<bool>();
}

ov::async::Task<void> Launcher::openFile(std::filesystem::path file) const {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw LaunchError("There is no file " + file.string() + " to open");
  }
  gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, nullptr);
  const std::string fileUri = uri != nullptr ? uri : "";
  g_free(uri);
  auto launch = ov::async::GioCall<bool>(
      [&](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
        g_app_info_launch_default_for_uri_async(fileUri.c_str(), nullptr, cancellable, callback,
                                                data);
      },
      [](GObject*, GAsyncResult* result, GError** error) {
        return g_app_info_launch_default_for_uri_finish(result, error) != FALSE;
      });
  try {
    co_await launch;
  } catch (const ov::async::GioError& failure) {
    throw LaunchError("Could not open " + file.string() + ": " + failure.what());
  }
}

}  // namespace ov::desktop
