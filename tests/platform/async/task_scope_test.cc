#include "platform/async/task_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/log/throttled_printer.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

class TaskScopeTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = ov::log::setPrinterForTesting(&printer_); }
  void TearDown() override { ov::log::setPrinterForTesting(previous_); }

  std::vector<std::string> lines_;
  ov::log::ThrottledPrinter printer_{[this](std::string_view l) { lines_.emplace_back(l); }};
  ov::log::ThrottledPrinter* previous_ = nullptr;
};

Task<void> sleepThenThrow() {
  auto pause = sleepFor(5ms);
  co_await pause;
  throw std::runtime_error("no network for ada@example.com");
}

TEST_F(TaskScopeTest, AFailedTaskIsLoggedAtTheEdgeAndRemoved) {
  TaskScope scope("GenomeList");
  scope.spawn(sleepThenThrow());
  EXPECT_EQ(scope.running(), 1u);
  runLoopUntil([&] { return scope.running() == 0; });
  EXPECT_EQ(lines_,
            std::vector<std::string>{"[GenomeList] Task failed: no network for a***@example.com"});
}

TEST_F(TaskScopeTest, DestroyingTheScopeDestroysSuspendedFramesWithoutResuming) {
  auto owner = std::make_shared<int>(0);
  bool resumed = false;
  {
    TaskScope scope("Screen");
    auto inner = []([[maybe_unused]] std::shared_ptr<int> held) -> Task<void> {
      auto pause = sleepFor(20ms);
      co_await pause;
    };
    scope.spawn(
        []([[maybe_unused]] std::shared_ptr<int> held, bool& r, decltype(inner) in) -> Task<void> {
          auto child = in(held);
          co_await child;
          r = true;
        }(owner, resumed, inner));
    EXPECT_EQ(owner.use_count(), 3);  // the outer and the inner frame
  }
  EXPECT_EQ(owner.use_count(), 1);
  runLoopFor(60ms);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(lines_.empty());
}

// A screen whose own task closes it, as a "save and close" command does.
struct SelfClosingScreen {
  std::unique_ptr<SelfClosingScreen>* holder = nullptr;
  bool* resumedAfterClose = nullptr;
  TaskScope scope{"Dialog"};

  Task<void> saveAndClose(std::shared_ptr<int> frameAlive, bool* resumed) {
    auto save = sleepFor(1ms);
    co_await save;
    holder->reset();  // destroys this screen and its scope while this task runs
    auto more = sleepFor(1ms);
    co_await more;
    *resumed = true;
    (void)frameAlive;
  }
};

TEST_F(TaskScopeTest, AScopeDestroyedFromInsideItsOwnTaskDropsItAtItsNextSuspension) {
  auto screen = std::make_unique<SelfClosingScreen>();
  screen->holder = &screen;
  auto frameAlive = std::make_shared<int>(0);
  bool resumed = false;
  screen->scope.spawn(screen->saveAndClose(frameAlive, &resumed));
  runLoopUntil([&] { return screen == nullptr; });
  EXPECT_EQ(frameAlive.use_count(), 1);  // the frame is gone already
  runLoopFor(20ms);
  EXPECT_FALSE(resumed);
  EXPECT_TRUE(lines_.empty());
}

TEST_F(TaskScopeTest, CancelAllEndsRunningTasksSilentlyAndLaterSpawnsRun) {
  TaskScope scope("Upload");
  std::string outcome;
  scope.spawn([](std::string& out) -> Task<void> {
    try {
      auto pause = sleepFor(10s);
      co_await pause;
      out = "slept";
    } catch (const CancelledError&) {
      out = "cancelled";
      throw;
    }
  }(outcome));
  scope.cancelAll();
  runLoopUntil([&] { return scope.running() == 0; });
  EXPECT_EQ(outcome, "cancelled");
  EXPECT_TRUE(lines_.empty());

  bool ran = false;
  scope.spawn([](bool& r) -> Task<void> {
    auto pause = sleepFor(1ms);
    co_await pause;
    r = true;
  }(ran));
  runLoopUntil([&] { return ran; });
}

}  // namespace
}  // namespace ov::async
