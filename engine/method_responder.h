#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/method_result.h"

namespace ov::engine {

// How a plug-in answers one method call. Copies share one reply: the first answer wins, and if
// every copy is dropped unanswered the caller gets a "no_reply" error, so no call hangs.
class MethodResponder {
 public:
  explicit MethodResponder(std::function<void(MethodResult)> reply);

  void success(nlohmann::ordered_json value = nullptr) const;
  void error(std::string code, std::string message) const;
  void send(MethodResult result) const;
  void notImplemented(const std::string& method) const;

 private:
  struct Pending;
  std::shared_ptr<Pending> pending_;
};

}  // namespace ov::engine
