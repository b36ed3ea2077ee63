#include "platform/async/shared_task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/async/task_scope.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

struct Operation {
  int starts = 0;
  bool fail = false;
  std::chrono::milliseconds duration = 20ms;

  Task<int> run() {
    int number = ++starts;
    auto pause = sleepFor(duration);
    co_await pause;
    if (fail)
      throw std::runtime_error("lookup failed");
    co_return number;
  }
};

// Ten callers join one flight; each records what it got.
std::vector<std::string> callTenTimes(SharedTask<int>& shared) {
  std::vector<std::string> results;
  TaskScope scope("test");
  for (int i = 0; i < 10; ++i) {
    scope.spawn([](SharedTask<int>& s, std::vector<std::string>& out) -> Task<void> {
      try {
        auto value = s.get();
        out.push_back(std::to_string(co_await value));
      } catch (const std::exception& e) {
        out.push_back(e.what());
      }
    }(shared, results));
  }
  runLoopUntil([&] { return results.size() == 10; });
  return results;
}

TEST(SharedTaskTest, TenCallersShareOneOperationAndTheNextCallStartsANewOne) {
  Operation op;
  SharedTask<int> shared([&] { return op.run(); });

  EXPECT_EQ(callTenTimes(shared), std::vector<std::string>(10, "1"));
  EXPECT_EQ(op.starts, 1);
  EXPECT_FALSE(shared.inFlight());

  EXPECT_EQ(runUntilComplete(shared.get()), 2);
  EXPECT_EQ(op.starts, 2);
}

TEST(SharedTaskTest, AFailureReachesEveryCallerAndTheNextCallRetries) {
  Operation op;
  op.fail = true;
  SharedTask<int> shared([&] { return op.run(); });

  EXPECT_EQ(callTenTimes(shared), std::vector<std::string>(10, "lookup failed"));
  EXPECT_EQ(op.starts, 1);

  op.fail = false;
  EXPECT_EQ(runUntilComplete(shared.get()), 2);
}

TEST(SharedTaskTest, ACallerThatGoesAwayDoesNotStopTheOthers) {
  Operation op;
  SharedTask<int> shared([&] { return op.run(); });
  int kept = 0;
  TaskScope keep("keep");
  keep.spawn([](SharedTask<int>& s, int& out) -> Task<void> {
    auto value = s.get();
    out = co_await value;
  }(shared, kept));
  {
    TaskScope leaving("leaving");
    leaving.spawn([](SharedTask<int>& s) -> Task<void> {
      auto value = s.get();
      co_await value;
      ADD_FAILURE() << "resumed after its scope was destroyed";
    }(shared));
  }
  runLoopUntil([&] { return kept != 0; });
  EXPECT_EQ(kept, 1);
}

TEST(SharedTaskTest, ACancelledCallerStopsWaitingWithCancelledErrorOthersGetTheResult) {
  Operation op;
  op.duration = 300ms;  // well after the cancellation
  SharedTask<int> shared([&] { return op.run(); });
  int kept = 0;
  TaskScope keep("keep");
  keep.spawn([](SharedTask<int>& s, int& out) -> Task<void> {
    auto value = s.get();
    out = co_await value;
  }(shared, kept));

  Cancellable c = Cancellable::create();
  g_timeout_add(
      5,
      [](gpointer p) -> gboolean {
        g_cancellable_cancel(static_cast<GCancellable*>(p));
        return G_SOURCE_REMOVE;
      },
      c.get());
  EXPECT_THROW(runUntilComplete(shared.get(), c), CancelledError);
  EXPECT_EQ(kept, 0);
  runLoopUntil([&] { return kept != 0; });
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(op.starts, 1);
}

TEST(SharedTaskTest, DestroyingItCancelsTheOperationAndEndsEveryWait) {
  bool operationFinished = false;
  auto shared = std::make_unique<SharedTask<void>>([&]() -> Task<void> {
    return [](bool& finished) -> Task<void> {
      auto pause = sleepFor(10s);
      co_await pause;
      finished = true;
    }(operationFinished);
  });
  auto first = shared->get();
  g_timeout_add(
      10,
      [](gpointer p) -> gboolean {
        static_cast<std::unique_ptr<SharedTask<void>>*>(p)->reset();
        return G_SOURCE_REMOVE;
      },
      &shared);
  EXPECT_THROW(runUntilComplete(std::move(first)), CancelledError);
  EXPECT_FALSE(operationFinished);
}

}  // namespace
}  // namespace ov::async
