#include "engine/messenger.h"

#include <exception>

#include "engine/main_loop_post.h"
#include "engine/method_arguments.h"

namespace ov::engine {
namespace {

std::weak_ptr<Messenger>& currentMessenger() {
  static std::weak_ptr<Messenger> messenger;
  return messenger;
}

}  // namespace

std::shared_ptr<Messenger> Messenger::create() {
  auto messenger = std::make_shared<Messenger>();
  currentMessenger() = messenger;
  return messenger;
}

std::shared_ptr<Messenger> Messenger::current() {
  return currentMessenger().lock();
}

void Messenger::setMethodHandler(const std::string& channel, MethodHandler handler) {
  handlers_[channel] = std::move(handler);
}

void Messenger::invoke(const std::string& channel, MethodCall call,
                       std::function<void(MethodResult)> reply) {
  postToMainLoop([weak = weak_from_this(), channel, call = std::move(call),
                  reply = std::move(reply)]() mutable {
    if (auto self = weak.lock()) {
      self->dispatch(channel, call, std::move(reply));
    } else {
      reply(MethodResult::failure("no_engine", "The engine has stopped"));
    }
  });
}

void Messenger::dispatch(const std::string& channel, const MethodCall& call,
                         std::function<void(MethodResult)> reply) {
  auto handler = handlers_.find(channel);
  if (handler == handlers_.end()) {
    reply(MethodResult::failure("no_handler", "No plug-in answers on the channel " + channel));
    return;
  }
  MethodResponder respond(std::move(reply));
  try {
    handler->second(call, respond);
  } catch (const BadArguments& e) {
    respond.error("bad_arguments", e.what());
  } catch (const std::exception& e) {
    respond.error("plugin_error", e.what());
  }
}

}  // namespace ov::engine
