#include "platform/async/rethrow_if_cancelled.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/async/errors.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"
#include "platform/async/task.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

enum class Outcome { value, fails, gioFails, cancelled };

Task<int> work(Outcome outcome) {
  auto pause = sleepFor(1ms);
  co_await pause;
  switch (outcome) {
    case Outcome::value:
      co_return 7;
    case Outcome::fails:
      throw std::runtime_error("disk full");
    case Outcome::gioFails:
      throw GioError(1, 2, "No connection");
    case Outcome::cancelled:
      throw CancelledError();
  }
  co_return 0;
}

// The usual shape of a task's edge: a failure becomes a text, a cancellation
// ends the task.
Task<std::string> shown(Outcome outcome) {
  try {
    auto working = work(outcome);
    const int value = co_await working;
    co_return std::to_string(value);
  } catch (const std::exception& e) {
    rethrowIfCancelled();
    co_return std::string("failed: ") + e.what();
  }
}

// The same with a handler for every exception.
Task<std::optional<int>> anyFailureIsNothing(Outcome outcome) {
  try {
    auto working = work(outcome);
    const int value = co_await working;
    co_return value;
  } catch (...) {
    rethrowIfCancelled();
    co_return std::nullopt;
  }
}

TEST(RethrowIfCancelledTest, FailuresStayHandledAndCancellationEndsTheTask) {
  EXPECT_EQ(runUntilComplete(shown(Outcome::value)), "7");
  EXPECT_EQ(runUntilComplete(shown(Outcome::fails)), "failed: disk full");
  EXPECT_EQ(runUntilComplete(shown(Outcome::gioFails)), "failed: No connection");
  EXPECT_THROW(runUntilComplete(shown(Outcome::cancelled)), CancelledError);

  EXPECT_EQ(runUntilComplete(anyFailureIsNothing(Outcome::value)), 7);
  EXPECT_EQ(runUntilComplete(anyFailureIsNothing(Outcome::fails)), std::nullopt);
  EXPECT_THROW(runUntilComplete(anyFailureIsNothing(Outcome::cancelled)), CancelledError);
}

TEST(RethrowIfCancelledTest, PassesOnlyCancellationAndNothingOutsideAHandler) {
  rethrowIfCancelled();  // no exception in flight: returns

  bool propagated = false;
  try {
    try {
      throw CancelledError();
    } catch (const std::exception&) {
      rethrowIfCancelled();
      ADD_FAILURE() << "the cancellation was handled";
    }
  } catch (const CancelledError&) {
    propagated = true;
  }
  EXPECT_TRUE(propagated);

  bool handled = false;
  try {
    throw std::logic_error("bug");
  } catch (...) {
    rethrowIfCancelled();
    handled = true;
  }
  EXPECT_TRUE(handled);
}

}  // namespace
}  // namespace ov::async
