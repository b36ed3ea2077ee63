#include "tests/plugins/support/main_loop_wait.h"

#include <glib.h>

#include "engine/method_channel.h"

namespace ov::testing {

bool runLoopUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  bool expired = false;
  guint timer = g_timeout_add(
      static_cast<guint>(timeout.count()),
      [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
      },
      &expired);
  // Wakes the loop now and then, for conditions that change outside it (files, processes).
  guint ticker = g_timeout_add(
      10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  while (!condition() && !expired) {
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(ticker);
  if (!expired) {
    g_source_remove(timer);
  }
  return condition();
}

std::optional<engine::MethodResult> callChannel(const std::string& channel,
                                                const std::string& method,
                                                const nlohmann::ordered_json& args,
                                                std::chrono::milliseconds timeout) {
  auto reply = std::make_shared<std::optional<engine::MethodResult>>();
  engine::MethodChannel(channel).invokeMethod(
      method, args, [reply](engine::MethodResult result) { *reply = std::move(result); });
  runLoopUntil([&] { return reply->has_value(); }, timeout);
  return *reply;
}

}  // namespace ov::testing
