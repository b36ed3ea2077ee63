#include "engine/method_channel.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/messenger.h"
#include "engine/method_arguments.h"
#include "tests/plugins/support/main_loop_wait.h"

namespace ov::engine {
namespace {

using nlohmann::ordered_json;
using testing::callChannel;

TEST(MethodChannelTest, TheHandlerGetsTheCallAndTheReplyComesLaterOnTheLoop) {
  auto messenger = Messenger::create();
  std::optional<MethodCall> received;
  messenger->setMethodHandler("test/echo", [&](const MethodCall& call, MethodResponder respond) {
    received = call;
    respond.success({{"echo", call.arguments["text"]}});
  });
  std::optional<MethodResult> reply;

  MethodChannel("test/echo").invokeMethod("say", {{"text", "hi"}}, [&](MethodResult r) {
    reply = std::move(r);
  });

  EXPECT_FALSE(received.has_value());
  EXPECT_FALSE(reply.has_value());
  testing::runLoopUntil([&] { return reply.has_value(); });
  EXPECT_EQ(received->method, "say");
  EXPECT_EQ(received->arguments, (ordered_json{{"text", "hi"}}));
  ASSERT_TRUE(reply->ok());
  EXPECT_EQ(reply->value(), (ordered_json{{"echo", "hi"}}));
}

TEST(MethodChannelTest, EveryFailureReachesTheCallerAsAnError) {
  auto messenger = Messenger::create();
  messenger->setMethodHandler("test/throws", [](const MethodCall&, MethodResponder) {
    throw std::runtime_error("disk on fire");
  });
  messenger->setMethodHandler("test/bad", [](const MethodCall& call, MethodResponder respond) {
    respond.success(requireString(call.arguments, "path"));
  });
  messenger->setMethodHandler("test/silent", [](const MethodCall&, MethodResponder) {});
  messenger->setMethodHandler("test/refuses", [](const MethodCall&, MethodResponder respond) {
    respond.error("denied", "Not today");
  });
  struct Case {
    const char* channel;
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"test/nobody", "no_handler", "No plug-in answers on the channel test/nobody"},
      {"test/throws", "plugin_error", "disk on fire"},
      {"test/bad", "bad_arguments", "The argument \"path\" must be a string"},
      {"test/silent", "no_reply", "The plug-in ended without answering"},
      {"test/refuses", "denied", "Not today"},
  };
  for (const auto& c : cases) {
    auto reply = callChannel(c.channel, "go", {{"path", 7}});
    ASSERT_FALSE(reply.ok()) << c.channel;
    EXPECT_EQ(reply.error().code, c.code);
    EXPECT_EQ(reply.error().message, c.message);
  }
}

TEST(MethodChannelTest, OnlyTheFirstAnswerIsDelivered) {
  auto messenger = Messenger::create();
  messenger->setMethodHandler("test/twice", [](const MethodCall&, MethodResponder respond) {
    respond.success(1);
    respond.success(2);
    respond.error("late", "too late");
  });
  int replies = 0;
  std::optional<MethodResult> reply;

  MethodChannel("test/twice").invokeMethod("go", nullptr, [&](MethodResult r) {
    ++replies;
    reply = std::move(r);
  });
  testing::runLoopUntil([&] { return replies > 0; });
  // The later answers, were they delivered, would follow the first.
  testing::runLoopUntil([] { return false; }, std::chrono::milliseconds(100));

  EXPECT_EQ(replies, 1);
  ASSERT_TRUE(reply && reply->ok());
  EXPECT_EQ(reply->value(), 1);
}

TEST(MethodChannelTest, WithoutAnEngineTheCallFailsInsteadOfHanging) {
  MethodResult beforeAnyEngine = callChannel("test/echo", "go");
  EXPECT_EQ(beforeAnyEngine.error().code, "no_engine");

  // The engine stops between the call and its dispatch.
  auto messenger = Messenger::create();
  messenger->setMethodHandler(
      "test/echo", [](const MethodCall&, MethodResponder respond) { respond.success(); });
  std::optional<MethodResult> reply;
  MethodChannel("test/echo").invokeMethod("go", nullptr, [&](MethodResult r) {
    reply = std::move(r);
  });
  messenger.reset();
  testing::runLoopUntil([&] { return reply.has_value(); });
  EXPECT_EQ(reply->error().code, "no_engine");
}

}  // namespace
}  // namespace ov::engine
