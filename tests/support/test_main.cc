// The main of every test program: GoogleTest's, with the watchdog that ends the program once a
// test runs past the limit ORVANTA_TEST_WATCHDOG_SECONDS gives (CMake sets it from the test's
// time-out).
#include <gtest/gtest.h>

#include "tests/support/test_watchdog.h"

int main(int argc, char** argv) {
  // A death test starts the program again rather than forking it beside the watchdog's thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ::testing::InitGoogleTest(&argc, argv);
  if (const auto limit = ov::test::TestWatchdog::limitFromEnvironment())
    ::testing::UnitTest::GetInstance()->listeners().Append(new ov::test::TestWatchdog(*limit));
  return RUN_ALL_TESTS();
}
