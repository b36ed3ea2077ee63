#include "platform/async/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/async/errors.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

Task<int> answer() {
  co_return 42;
}

Task<std::string> describe() {
  auto inner = answer();
  int value = co_await inner;
  auto pause = sleepFor(1ms);
  co_await pause;
  co_return "value " + std::to_string(value);
}

Task<int> failAfterSleep() {
  auto pause = sleepFor(1ms);
  co_await pause;
  throw std::runtime_error("boom");
}

Task<std::string> catchInner() {
  try {
    auto failing = failAfterSleep();
    co_await failing;
  } catch (const std::runtime_error& e) {
    co_return std::string("caught ") + e.what();
  }
  co_return "not thrown";
}

TEST(TaskTest, NestedTasksPassValuesAcrossSuspensions) {
  EXPECT_EQ(runUntilComplete(describe()), "value 42");
}

TEST(TaskTest, ExceptionsPropagateThroughCoAwait) {
  EXPECT_EQ(runUntilComplete(catchInner()), "caught boom");
  EXPECT_THROW(runUntilComplete(failAfterSleep()), std::runtime_error);
}

TEST(TaskTest, TaskIsLazyAndDestroyingItFreesTheFrame) {
  auto alive = std::make_shared<int>(0);
  bool started = false;
  {
    auto task = []([[maybe_unused]] std::shared_ptr<int> held, bool& s) -> Task<void> {
      s = true;
      co_return;
    }(alive, started);
    EXPECT_FALSE(started);
    EXPECT_EQ(alive.use_count(), 2);
  }
  EXPECT_EQ(alive.use_count(), 1);
}

Task<int> countDown(int n) {
  if (n == 0)
    co_return 0;
  auto next = countDown(n - 1);
  co_return 1 + co_await next;
}

TEST(TaskTest, DeepChainsOfSynchronousTasksComplete) {
  EXPECT_EQ(runUntilComplete(countDown(10000)), 10000);
}

TEST(TaskTest, RunUntilCompleteTimesOutAndDestroysTheTask) {
  auto alive = std::make_shared<int>(0);
  auto slow = []([[maybe_unused]] std::shared_ptr<int> held) -> Task<void> {
    auto pause = sleepFor(10s);
    co_await pause;
  }(alive);
  EXPECT_THROW(runUntilComplete(std::move(slow), 50ms), TimeoutError);
  EXPECT_EQ(alive.use_count(), 1);
}

TEST(TaskTest, ThisCancellableIsTheOneTheTaskRunsWith) {
  Cancellable c = Cancellable::create();
  auto probe = []() -> Task<GCancellable*> {
    auto inner = []() -> Task<GCancellable*> {
      Cancellable mine = co_await thisCancellable();
      co_return mine.get();
    }();
    co_return co_await inner;
  };
  EXPECT_EQ(runUntilComplete(probe(), c), c.get());
}

}  // namespace
}  // namespace ov::async
