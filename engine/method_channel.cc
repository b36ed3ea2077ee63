#include "engine/method_channel.h"

#include "engine/main_loop_post.h"
#include "engine/messenger.h"

namespace ov::engine {

void MethodChannel::invokeMethod(const std::string& method, const nlohmann::ordered_json& args,
                                 std::function<void(MethodResult)> reply) const {
  auto messenger = Messenger::current();
  if (!messenger) {
    postToMainLoop([reply = std::move(reply)] {
      reply(MethodResult::failure("no_engine", "The engine is not running"));
    });
    return;
  }
  messenger->invoke(name_, MethodCall{method, args}, std::move(reply));
}

}  // namespace ov::engine
