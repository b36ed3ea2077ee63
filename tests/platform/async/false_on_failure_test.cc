#include "platform/async/false_on_failure.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/async/run_until_complete.h"
#include "platform/async/sleep.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

enum class Outcome { yes, no, fails, cancelled };

Task<bool> attempt(Outcome outcome) {
  auto pause = sleepFor(1ms);
  co_await pause;
  switch (outcome) {
    case Outcome::yes:
      co_return true;
    case Outcome::no:
      co_return false;
    case Outcome::fails:
      throw std::runtime_error("no browser");
    case Outcome::cancelled:
      throw CancelledError();
  }
  co_return false;
}

TEST(FalseOnFailureTest, AFailureIsNoButCancellationStillEndsTheCaller) {
  EXPECT_TRUE(runUntilComplete(falseOnFailure(attempt(Outcome::yes))));
  EXPECT_FALSE(runUntilComplete(falseOnFailure(attempt(Outcome::no))));
  EXPECT_FALSE(runUntilComplete(falseOnFailure(attempt(Outcome::fails))));
  EXPECT_THROW(runUntilComplete(falseOnFailure(attempt(Outcome::cancelled))), CancelledError);
}

}  // namespace
}  // namespace ov::async
