#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/support/accessible_tree.h"
#include "tests/support/keyring_session.h"
#include "tests/support/temp_dir.h"

typedef struct _GSubprocess GSubprocess;

namespace ov::testing {

// A private accessibility bus (and its registry) for this test process and the programs it
// starts, found through AT_SPI_BUS_ADDRESS.
class AccessibilityBus : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;

 private:
  int busPid_ = -1;
  int registryPid_ = -1;
};

// One run of the real program (bin/orvanta of the build) with a keyring and preferences of its
// own, so it starts signed out, English as the system language, and the installation settings of
// the build pointed at this test run's dev cloud; ended with the object. Its default browser is a
// stub that only writes down the addresses it was given.
class Program {
 public:
  Program();
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t pid() const;
  // Ends the program at once, as a crash or a power cut would (no clean-up runs).
  void kill();
  // Starts the program again with the same keyring, preferences and settings.
  void start();
  AccessibleTree screen() const { return AccessibleTree::of(pid()); }

  // The addresses the program handed to its default browser, in order.
  std::vector<std::string> openedUrls() const;

  // Reads the program's screen until done holds for it.
  bool waitFor(const std::function<bool(const AccessibleTree&)>& done,
               std::chrono::seconds timeout = std::chrono::seconds(30)) const;

 private:
  std::unique_ptr<KeyringSession> keyring_;
  TempDir config_;
  std::string settings_;
  GSubprocess* process_ = nullptr;
};

// Every shown node, one per line, for failure messages.
std::string describe(const AccessibleTree& tree);
// A condition for waitFor: something on the screen has that name.
std::function<bool(const AccessibleTree&)> shows(const std::string& name);
// Fills in the sign-in form and presses its main button.
void signIn(const Program& program, const std::string& email, const std::string& password);

}  // namespace ov::testing
