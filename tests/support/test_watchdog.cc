#include "tests/support/test_watchdog.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/async/wait_site.h"

namespace ov::test {

namespace {

// The processes this one started, and theirs: the parent's pid is the second field after the
// command's name in /proc/<pid>/stat (the name is in parentheses and may hold both).
std::vector<pid_t> descendants() {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename();
    if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
      continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t nameEnd = text.rfind(')');
    if (nameEnd == std::string::npos)
      continue;
    std::istringstream rest(text.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent)
      children.emplace(parent, std::stoi(name));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> parents{getpid()};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      found.push_back(it->second);
      parents.push_back(it->second);
    }
  }
  return found;
}

std::string whereItWaits() {
  const async::WaitSite site = async::currentWaitSite();
  if (site.file == nullptr)
    return "not in a wait, and none so far";
  const std::string line = std::string(site.file) + ":" + std::to_string(site.line);
  return site.waiting ? "waiting at " + line : "not in a wait; the last one ended at " + line;
}

// Its children would hold the runner's output pipe open (the runner waits for it to close) and
// keep running; what the test printed so far goes out first, unless the test's thread holds the
// stream.
[[noreturn]] void endProgram(const std::string& message) {
  if (ftrylockfile(stdout) == 0) {
    fflush_unlocked(stdout);
    funlockfile(stdout);
  }
  for (std::size_t written = 0; written < message.size();) {
    const ssize_t n = write(STDERR_FILENO, message.data() + written, message.size() - written);
    if (n <= 0)
      break;
    written += static_cast<std::size_t>(n);
  }
  for (const pid_t child : descendants())
    kill(child, SIGKILL);
  std::_Exit(TestWatchdog::kExitStatus);
}

}  // namespace

std::optional<std::chrono::seconds> TestWatchdog::limitFromEnvironment() {
  const char* setting = std::getenv("ORVANTA_TEST_WATCHDOG_SECONDS");
  if (setting == nullptr)
    return std::nullopt;
  const std::string_view text(setting);
  long seconds = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (error != std::errc() || end != text.data() + text.size() || seconds <= 0)
    return std::nullopt;
  return std::chrono::seconds(seconds);
}

TestWatchdog::TestWatchdog(std::chrono::seconds limit) : limit_(limit) {
  thread_ = std::thread([this] { watch(); });
}

TestWatchdog::~TestWatchdog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TestWatchdog::OnTestStart(const ::testing::TestInfo& test) {
  arm(std::string(test.test_suite_name()) + "." + test.name());
}

void TestWatchdog::OnTestEnd(const ::testing::TestInfo&) {
  disarm();
}

void TestWatchdog::OnEnvironmentsSetUpStart(const ::testing::UnitTest&) {
  arm("The global set-up of the test environments");
}

void TestWatchdog::OnEnvironmentsSetUpEnd(const ::testing::UnitTest&) {
  disarm();
}

void TestWatchdog::OnEnvironmentsTearDownStart(const ::testing::UnitTest&) {
  arm("The global tear-down of the test environments");
}

void TestWatchdog::OnEnvironmentsTearDownEnd(const ::testing::UnitTest&) {
  disarm();
}

void TestWatchdog::arm(const std::string& what) {
  {
    const std::lock_guard lock(mutex_);
    watched_ = what;
    started_ = std::chrono::steady_clock::now();
    ++serial_;
  }
  changed_.notify_all();
}

void TestWatchdog::disarm() {
  {
    const std::lock_guard lock(mutex_);
    watched_.clear();
    ++serial_;
  }
  changed_.notify_all();
}

void TestWatchdog::watch() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !watched_.empty(); });
    if (stopping_)
      return;
    const unsigned serial = serial_;
    if (changed_.wait_until(lock, started_ + limit_,
                            [&] { return stopping_ || serial_ != serial; }))
      continue;
    const auto ran = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::steady_clock::now() - started_);
    endProgram(watched_ + " has run for " + std::to_string(ran.count()) + " s, past its limit of " +
               std::to_string(limit_.count()) + " s; " + whereItWaits() + "\n");
  }
}

}  // namespace ov::test
