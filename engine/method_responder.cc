#include "engine/method_responder.h"

#include "engine/main_loop_post.h"

namespace ov::engine {

struct MethodResponder::Pending {
  std::function<void(MethodResult)> reply;

  ~Pending() {
    if (reply) {
      deliver(MethodResult::failure("no_reply", "The plug-in ended without answering"));
    }
  }

  // Replies always arrive from their own main-loop dispatch, never inside a signal emission.
  void deliver(MethodResult result) {
    postToMainLoop([reply = std::move(reply), result = std::move(result)] { reply(result); });
    reply = nullptr;
  }
};

MethodResponder::MethodResponder(std::function<void(MethodResult)> reply)
    : pending_(std::make_shared<Pending>()) {
  pending_->reply = std::move(reply);
}

void MethodResponder::success(nlohmann::ordered_json value) const {
  send(MethodResult::success(std::move(value)));
}

void MethodResponder::error(std::string code, std::string message) const {
  send(MethodResult::failure(std::move(code), std::move(message)));
}

void MethodResponder::notImplemented(const std::string& method) const {
  error("not_implemented", "Unknown method " + method);
}

void MethodResponder::send(MethodResult result) const {
  if (pending_->reply) {
    pending_->deliver(std::move(result));
  }
}

}  // namespace ov::engine
