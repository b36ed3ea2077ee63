#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/method_result.h"

namespace ov::engine {

// The application's end of a named channel to a plug-in.
class MethodChannel {
 public:
  explicit MethodChannel(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // The reply comes on the main loop, never inside this call; every call gets exactly one.
  void invokeMethod(const std::string& method, const nlohmann::ordered_json& args,
                    std::function<void(MethodResult)> reply) const;

 private:
  std::string name_;
};

}  // namespace ov::engine
