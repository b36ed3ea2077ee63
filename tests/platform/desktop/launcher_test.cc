#include "platform/desktop/launcher.h"

#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/async/run_until_complete.h"
#include "platform/async/task_scope.h"
#include "platform/desktop/launch_error.h"
#include "tests/support/temp_dir.h"

namespace ov::desktop {
namespace {

using Json = nlohmann::ordered_json;
using ov::async::runUntilComplete;
using ov::engine::MethodResult;
using ::testing::HasSubstr;

// Stands in for the URL-launcher plug-in: records each call and answers from the loop, as the
// engine does (or at once, when told to).
class FakeChannel {
 public:
  struct Call {
    std::string method;
    Json args;
  };

  Launcher::Channel channel() {
    return [this](const std::string& method, const Json& args,
                  std::function<void(MethodResult)> reply) {
      calls.push_back({method, args});
      if (answerAtOnce) {
        reply(answer);
        return;
      }
      pending.push_back(std::move(reply));
      g_idle_add(
          [](gpointer self) {
            auto* fake = static_cast<FakeChannel*>(self);
            if (!fake->pending.empty() && fake->answerFromLoop) {
              auto reply = std::move(fake->pending.front());
              fake->pending.erase(fake->pending.begin());
              reply(fake->answer);
            }
            return G_SOURCE_REMOVE;
          },
          this);
    };
  }

  MethodResult answer = MethodResult::success(true);
  bool answerAtOnce = false;
  bool answerFromLoop = true;
  std::vector<Call> calls;
  std::vector<std::function<void(MethodResult)>> pending;
};

TEST(Launcher, AsksThePluginAndReturnsItsAnswer) {
  struct Case {
    const char* name;
    MethodResult answer;
    bool atOnce;
    std::optional<bool> expected;  // none: LaunchError
    const char* error;
  };
  const Case cases[] = {
      {"launched", MethodResult::success(true), false, true, ""},
      {"not launched", MethodResult::success(false), false, false, ""},
      {"answered at once", MethodResult::success(true), true, true, ""},
      {"refused", MethodResult::failure("unsupported_url", "Only http, https and mailto"), false,
       std::nullopt, "Only http, https and mailto"},
      {"no answer", MethodResult::success(nullptr), false, std::nullopt, "no answer for launch"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeChannel fake;
    fake.answer = c.answer;
    fake.answerAtOnce = c.atOnce;
    const Launcher launcher(fake.channel());
    if (c.expected) {
      EXPECT_EQ(runUntilComplete(launcher.openUri("https://www.orvanta.example/store")),
                *c.expected);
    } else {
      EXPECT_THAT([&] { runUntilComplete(launcher.openUri("https://www.orvanta.example/store")); },
                  ::testing::ThrowsMessage<LaunchError>(HasSubstr(c.error)));
    }
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].method, "launch");
    EXPECT_EQ(fake.calls[0].args, Json({{"url", "https://www.orvanta.example/store"}}));
  }
}

TEST(Launcher, CanOpenUriUsesCanLaunch) {
  FakeChannel fake;
  fake.answer = MethodResult::success(false);
  const Launcher launcher(fake.channel());
  EXPECT_FALSE(runUntilComplete(launcher.canOpenUri("mailto:support@orvanta.example")));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].method, "canLaunch");
  EXPECT_EQ(fake.calls[0].args, Json({{"url", "mailto:support@orvanta.example"}}));
}

ov::async::Task<void> openInto(const Launcher& launcher, bool& result) {
  auto open = launcher.openUri("https://www.orvanta.example");
  result = co_await open;
}

TEST(Launcher, AnAnswerAfterTheCallerWentAwayIsDropped) {
  FakeChannel fake;
  fake.answerFromLoop = false;
  const Launcher launcher(fake.channel());
  auto result = std::make_unique<bool>(false);
  {
    ov::async::TaskScope scope("LauncherTest");
    scope.spawn(openInto(launcher, *result));
    ASSERT_EQ(fake.pending.size(), 1u);
  }
  result.reset();
  fake.pending.front()(MethodResult::success(true));  // the late reply touches nothing
  ov::async::runLoopFor(std::chrono::milliseconds(50));
}

TEST(Launcher, OpeningAMissingFileNamesIt) {
  ov::testing::TempDir dir;
  FakeChannel fake;
  const Launcher launcher(fake.channel());
  const auto file = dir / "Carrier report.pdf";
  EXPECT_THAT([&] { runUntilComplete(launcher.openFile(file)); },
              ::testing::ThrowsMessage<LaunchError>(HasSubstr(file.string())));
  EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
}  // namespace ov::desktop
