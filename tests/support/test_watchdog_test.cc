// The test watchdog seen from outside: the program runs one of its own planted tests (left out of
// ordinary runs) again with a limit of 1 s, and reads what that run said and how it ended.
#include "tests/support/test_watchdog.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "platform/async/run_until_complete.h"

namespace ov::test {
namespace {

// The planted tests' waits, each with the line it stands at.
constexpr int kNeverComesLine = __LINE__ + 2;
void waitForWhatNeverComes() {
  async::runLoopUntil([] { return false; });
}
constexpr int kEndedLine = __LINE__ + 2;
void waitForWhatHasCome() {
  async::runLoopUntil([] { return true; });
}
constexpr int kOuterLine = __LINE__ + 6;
void waitAroundAnEndedWait() {
  const auto never = [] {
    waitForWhatHasCome();
    return false;
  };
  async::runLoopUntil(never);
}

// A child that would outlive the program, holding its output open (a child of the program itself,
// as the real program is a child of the end-to-end tests).
void startSleeper() {
  const char* argv[] = {"sleep", "600", nullptr};
  GError* error = nullptr;
  ASSERT_TRUE(
      g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD),
                    nullptr, nullptr, nullptr, &error))
      << error->message;
}

TEST(PlantedWatchdogTest, DISABLED_WaitsForWhatNeverComes) {
  ASSERT_NO_FATAL_FAILURE(startSleeper());
  waitForWhatNeverComes();
}

TEST(PlantedWatchdogTest, DISABLED_WaitsAroundAnEndedWait) {
  waitAroundAnEndedWait();
}

TEST(PlantedWatchdogTest, DISABLED_HoldsNoWait) {
  waitForWhatHasCome();
  for (;;)
    std::this_thread::sleep_for(std::chrono::hours(1));
}

struct PlantedRun {
  int status = 0;  // as waitpid gives it
  std::string out;
  std::string err;
};

// This program with only the planted test, its watchdog set to 1 s.
PlantedRun runPlanted(const std::string& test) {
  const std::string filter = "--gtest_filter=PlantedWatchdogTest." + test;
  const char* argv[] = {"/proc/self/exe", filter.c_str(), "--gtest_also_run_disabled_tests",
                        nullptr};
  gchar** environment = g_get_environ();
  environment = g_environ_setenv(environment, "ORVANTA_TEST_WATCHDOG_SECONDS", "1", TRUE);
  environment = g_environ_unsetenv(environment, "GTEST_OUTPUT");
  gchar* out = nullptr;
  gchar* err = nullptr;
  PlantedRun run;
  GError* error = nullptr;
  const bool ran = g_spawn_sync(nullptr, const_cast<char**>(argv), environment, G_SPAWN_DEFAULT,
                                nullptr, nullptr, &out, &err, &run.status, &error);
  g_strfreev(environment);
  EXPECT_TRUE(ran) << (error ? error->message : "");
  g_clear_error(&error);
  run.out = out ? out : "";
  run.err = err ? err : "";
  g_free(out);
  g_free(err);
  return run;
}

std::string escaped(const std::string& text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(text, special, R"(\$&)");
}

std::string at(int line) {
  return std::string(__FILE__) + ":" + std::to_string(line);
}

TEST(TestWatchdogTest, EndsATestPastItsLimitNamingTheTestAndWhereItWaits) {
  const struct {
    std::string test;
    std::string where;
  } cases[] = {
      {"DISABLED_WaitsForWhatNeverComes", "waiting at " + at(kNeverComesLine)},
      {"DISABLED_WaitsAroundAnEndedWait", "waiting at " + at(kOuterLine)},
      {"DISABLED_HoldsNoWait", "not in a wait; the last one ended at " + at(kEndedLine)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.test);
    // Returns once every holder of the output has ended, the sleeper too.
    const PlantedRun run = runPlanted(c.test);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), TestWatchdog::kExitStatus) << run.err;
    const std::regex said("(^|\n)" + escaped("PlantedWatchdogTest." + c.test) +
                          " has run for [0-9]+ s, past its limit of 1 s; " + escaped(c.where) +
                          "\n");
    EXPECT_TRUE(std::regex_search(run.err, said)) << run.err;
    // What the test printed before it was ended is not lost.
    EXPECT_NE(run.out.find("[ RUN      ] PlantedWatchdogTest." + c.test), std::string::npos)
        << run.out;
  }
}

TEST(TestWatchdogTest, TheLimitIsAPositiveWholeNumberOfSeconds) {
  const std::optional<std::string> before = []() -> std::optional<std::string> {
    const char* value = std::getenv("ORVANTA_TEST_WATCHDOG_SECONDS");
    return value ? std::optional<std::string>(value) : std::nullopt;
  }();
  const struct {
    const char* setting;
    std::optional<std::chrono::seconds> limit;
  } cases[] = {
      {nullptr, std::nullopt},
      {"150", std::chrono::seconds(150)},
      {"1", std::chrono::seconds(1)},
      {"0", std::nullopt},
      {"-5", std::nullopt},
      {"12s", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "unset");
    if (c.setting)
      setenv("ORVANTA_TEST_WATCHDOG_SECONDS", c.setting, 1);
    else
      unsetenv("ORVANTA_TEST_WATCHDOG_SECONDS");
    EXPECT_EQ(TestWatchdog::limitFromEnvironment(), c.limit);
  }
  if (before)
    setenv("ORVANTA_TEST_WATCHDOG_SECONDS", before->c_str(), 1);
  else
    unsetenv("ORVANTA_TEST_WATCHDOG_SECONDS");
}

}  // namespace
}  // namespace ov::test
