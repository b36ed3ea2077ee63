#include <gtest/gtest.h>

#include <chrono>

#include "platform/async/errors.h"
#include "platform/async/periodic_timer.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/async/task_scope.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

TEST(SleepForTest, WaitsAtLeastTheDuration) {
  auto start = Steady::now();
  runUntilComplete(sleepFor(30ms));
  EXPECT_GE(Steady::now() - start, 30ms);
}

TEST(SleepForTest, CancellingEndsTheWaitWithCancelledError) {
  Cancellable c = Cancellable::create();
  g_timeout_add(
      10,
      [](gpointer p) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(p));
        return G_SOURCE_REMOVE;
      },
      c.get());
  auto start = Steady::now();
  EXPECT_THROW(runUntilComplete(sleepFor(10s), c), CancelledError);
  EXPECT_LT(Steady::now() - start, 2s);
}

TEST(SleepForTest, AlreadyCancelledFailsWithoutWaiting) {
  Cancellable c = Cancellable::create();
  c.cancel();
  EXPECT_THROW(runUntilComplete(sleepFor(10s), c), CancelledError);
}

TEST(PeriodicTimerTest, TicksRepeatedlyAndCollapsesMissedTicks) {
  PeriodicTimer timer(10ms);
  auto loop = [](PeriodicTimer& t) -> Task<int> {
    int ticks = 0;
    for (int i = 0; i < 3; ++i) {
      auto tick = t.next();
      co_await tick;
      ++ticks;
    }
    co_return ticks;
  };
  EXPECT_EQ(runUntilComplete(loop(timer)), 3);

  // Several intervals pass while nobody waits: one tick is due at once, the next only later.
  runLoopFor(50ms);
  TaskScope scope("test");
  scope.spawn(timer.next());
  EXPECT_EQ(scope.running(), 0u);
  scope.spawn(timer.next());
  EXPECT_EQ(scope.running(), 1u);
  runLoopUntil([&] { return scope.running() == 0; });
}

TEST(PeriodicTimerTest, DestroyingTheTimerEndsTheWait) {
  auto timer = std::make_unique<PeriodicTimer>(10s);
  auto wait = timer->next();
  g_timeout_add(
      10,
      [](gpointer p) -> gboolean {
        static_cast<std::unique_ptr<PeriodicTimer>*>(p)->reset();
        return G_SOURCE_REMOVE;
      },
      &timer);
  EXPECT_THROW(runUntilComplete(std::move(wait)), CancelledError);
}

}  // namespace
}  // namespace ov::async
