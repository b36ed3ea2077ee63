#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/app_entry.h"
#include "engine/method_channel.h"

namespace {

void logFailure(const char* step, const ov::engine::MethodResult& result) {
  std::fprintf(stderr, "[orvanta_app] %s failed: %s\n", step, result.error().message.c_str());
}

}  // namespace

// Placeholder entry: a plain page, and the window title set once the window is ready.
extern "C" void orvanta_app_main(const ov::engine::EntryContext& context) {
  std::printf("[orvanta_app] started with %zu arguments: %s\n", context.arguments.size(),
              nlohmann::ordered_json(context.arguments).dump().c_str());
  std::fflush(stdout);

  GtkWidget* page = gtk_label_new("Orvanta");
  gtk_widget_show(page);
  gtk_container_add(context.view, page);

  static const ov::engine::MethodChannel windowControl("orvanta/window_control");
  windowControl.invokeMethod("whenReady", nullptr, [](ov::engine::MethodResult ready) {
    if (!ready.ok()) {
      logFailure("whenReady", ready);
      return;
    }
    windowControl.invokeMethod("setTitle", {{"title", "Orvanta"}},
                               [](ov::engine::MethodResult set) {
                                 if (!set.ok()) {
                                   logFailure("setTitle", set);
                                   return;
                                 }
                                 std::printf("[orvanta_app] window title set\n");
                                 std::fflush(stdout);
                               });
  });
}
