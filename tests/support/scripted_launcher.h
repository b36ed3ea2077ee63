#pragma once

#include <glibmm/main.h>

#include <string>
#include <vector>

#include "engine/method_result.h"
#include "platform/desktop/launcher.h"

namespace ov::test {

// A URL launcher whose desktop answers "canLaunch" and "launch" as told, on the next idle turn
// as the plug-in would, and records each call as "<method> <url>".
struct ScriptedLauncher {
  ScriptedLauncher() = default;
  ScriptedLauncher(const ScriptedLauncher&) = delete;
  ScriptedLauncher& operator=(const ScriptedLauncher&) = delete;

  bool canLaunch = true;
  bool launches = true;
  std::vector<std::string> calls;
  desktop::Launcher launcher{[this](const std::string& method, const nlohmann::ordered_json& args,
                                    std::function<void(engine::MethodResult)> reply) {
    calls.push_back(method + " " + args.at("url").get<std::string>());
    const bool answer = method == "canLaunch" ? canLaunch : launches;
    Glib::signal_idle().connect_once(
        [reply, answer] { reply(engine::MethodResult::success(answer)); });
  }};

  // The addresses it was asked to open, in order.
  std::vector<std::string> opened() const {
    std::vector<std::string> urls;
    for (const std::string& call : calls) {
      if (call.starts_with("launch "))
        urls.push_back(call.substr(7));
    }
    return urls;
  }
};

}  // namespace ov::test
