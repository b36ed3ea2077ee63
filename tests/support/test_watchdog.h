#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ov::test {

// Ends the test program once a test runs past its limit, saying which test and the line it waits
// at (async::currentWaitSite), and ends the program's child processes with it. A wait for what
// never comes then costs its own test only, not every later test of the program held until the
// runner's time-out.
class TestWatchdog : public ::testing::EmptyTestEventListener {
 public:
  // The program's exit status when the watchdog ends it (as timeout(1) ends a command).
  static constexpr int kExitStatus = 124;
  // The limit ORVANTA_TEST_WATCHDOG_SECONDS gives; none when it is unset or not a positive
  // number of seconds.
  static std::optional<std::chrono::seconds> limitFromEnvironment();

  explicit TestWatchdog(std::chrono::seconds limit);
  ~TestWatchdog() override;
  TestWatchdog(const TestWatchdog&) = delete;
  TestWatchdog& operator=(const TestWatchdog&) = delete;

  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;
  // The global set-up and tear-down (an accessibility bus, a keyring) are watched as a test is.
  void OnEnvironmentsSetUpStart(const ::testing::UnitTest& unit) override;
  void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& unit) override;
  void OnEnvironmentsTearDownStart(const ::testing::UnitTest& unit) override;
  void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& unit) override;

 private:
  void arm(const std::string& what);
  void disarm();
  void watch();

  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string watched_;  // empty: nothing runs
  std::chrono::steady_clock::time_point started_;
  unsigned serial_ = 0;  // counts arm() and disarm(), so a wake-up sees a change
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ov::test
