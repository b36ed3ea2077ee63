#include "platform/async/clock.h"

#include <gtest/gtest.h>

#include "platform/async/fake_clock.h"

namespace ov::async {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, FakeClockMovesOnlyWhenAdvanced) {
  FakeClock fake;
  auto wall = fake.now();
  auto mono = fake.monotonicNow();
  fake.advance(5min);
  EXPECT_EQ(fake.now() - wall, 5min);
  EXPECT_EQ(fake.monotonicNow() - mono, 5min);

  fake.setWallTime(wall - 1h);  // the user moved the system time back
  EXPECT_EQ(fake.monotonicNow() - mono, 5min);
}

TEST(ClockTest, SystemClockReadsTheSystemTime) {
  const SystemClock clock;
  const auto wallBefore = std::chrono::system_clock::now();
  const auto monoBefore = std::chrono::steady_clock::now();
  const auto wall = clock.now();
  const auto mono = clock.monotonicNow();
  EXPECT_GE(wall, wallBefore);
  EXPECT_LE(wall, std::chrono::system_clock::now());
  EXPECT_GE(mono, monoBefore);
  EXPECT_LE(mono, std::chrono::steady_clock::now());
}

}  // namespace
}  // namespace ov::async
