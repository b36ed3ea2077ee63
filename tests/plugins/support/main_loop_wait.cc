#include "tests/plugins/support/main_loop_wait.h"

#include "engine/method_channel.h"

namespace ov::testing {

engine::MethodResult callChannel(const std::string& channel, const std::string& method,
                                 const nlohmann::ordered_json& args) {
  auto reply = std::make_shared<std::optional<engine::MethodResult>>();
  engine::MethodChannel(channel).invokeMethod(
      method, args, [reply](engine::MethodResult result) { *reply = std::move(result); });
  runLoopUntil([&] { return reply->has_value(); });
  return std::move(**reply);
}

}  // namespace ov::testing
