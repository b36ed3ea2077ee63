#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace ov::testing {

// What a screen reader hears of the programs' notifications (snack bars, refusals, notices): each
// one as it is shown, from the accessibility bus's events, kept until the test reads it. A
// message that stays a few seconds is then found however long the test took to look.
class Notifications {
 public:
  // Starts listening, once per test process; a program started after it is heard from its first
  // notification on. The test process then counts as a reader of every program on the bus, so
  // only the tests that wait for notifications listen (NotificationsEnvironment).
  static void listen();
  // The texts the process showed as notifications that no wait has taken yet, oldest first.
  static std::vector<std::string> heard(pid_t pid);
  // Whether listen() has started listening.
  static bool listening();
  // Reads what the bus has brought; a notification of the process whose text starts with the
  // prefix is taken, with every one before it, and its whole text answered. Empty when none.
  // (Program::waitForNotification waits for one.)
  static std::optional<std::string> take(pid_t pid, const std::string& prefix);
};

// Listens from the test process's set-up on; added after the AccessibilityBus environment.
class NotificationsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Notifications::listen(); }
};

}  // namespace ov::testing
