#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/method_result.h"
#include "platform/async/task.h"

namespace ov::desktop {

// Opens web and mail addresses through the URL-launcher plug-in, and files in the desktop's
// default application. Failures are LaunchError.
class Launcher {
 public:
  // One call to the URL-launcher plug-in; `reply` comes later, on the main loop.
  using Channel = std::function<void(const std::string& method, const nlohmann::ordered_json& args,
                                     std::function<void(ov::engine::MethodResult)> reply)>;

  explicit Launcher(Channel channel);

  // Whether an http, https or mailto address can be opened on this desktop.
  ov::async::Task<bool> canOpenUri(std::string url) const;
  // Opens the address in the default browser or mail program; false when nothing opened it.
  ov::async::Task<bool> openUri(std::string url) const;
  // Opens an existing file (a saved PDF) in the desktop's default application for its type.
  ov::async::Task<void> openFile(std::filesystem::path file) const;

 private:
  ov::async::Task<bool> call(std::string method, std::string url) const;

  Channel channel_;
};

}  // namespace ov::desktop
