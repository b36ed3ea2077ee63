#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/method_responder.h"
#include "engine/method_result.h"

namespace ov::engine {

struct MethodCall {
  std::string method;
  nlohmann::ordered_json arguments;
};

using MethodHandler = std::function<void(const MethodCall& call, MethodResponder respond)>;

// Routes method calls from the application to the plug-in that owns the channel. One per engine
// view; the newest one is the process's current messenger, which method channels use.
class Messenger : public std::enable_shared_from_this<Messenger> {
 public:
  static std::shared_ptr<Messenger> create();
  static std::shared_ptr<Messenger> current();

  void setMethodHandler(const std::string& channel, MethodHandler handler);
  // The handler runs from a later main-loop dispatch; so does the reply.
  void invoke(const std::string& channel, MethodCall call, std::function<void(MethodResult)> reply);

 private:
  void dispatch(const std::string& channel, const MethodCall& call,
                std::function<void(MethodResult)> reply);

  std::map<std::string, MethodHandler> handlers_;
};

}  // namespace ov::engine
