#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, FakeClockMovesOnlyWhenAdvancedAndCanReplaceTheInstance) {
  FakeClock fake;
  auto wall = fake.now();
  auto mono = fake.monotonicNow();
  fake.advance(5min);
  EXPECT_EQ(fake.now() - wall, 5min);
  EXPECT_EQ(fake.monotonicNow() - mono, 5min);

  fake.setWallTime(wall - 1h);  // the user moved the system time back
  EXPECT_EQ(fake.monotonicNow() - mono, 5min);

  Clock* previous = Clock::setInstanceForTesting(&fake);
  EXPECT_EQ(&Clock::instance(), &fake);
  Clock::setInstanceForTesting(previous);
  EXPECT_NE(&Clock::instance(), &fake);
  auto before = std::chrono::system_clock::now();
  EXPECT_GE(Clock::instance().now(), before);
}

}  // namespace
}  // namespace ov::async
