#include "tests/e2e/accessibility/part_in_child.h"

#include <atspi/atspi.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "tests/e2e/support/wait_note.h"

namespace ov::testing {

namespace {

bool isChild = false;
int children = 0;

const ::testing::TestResult* currentResult() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return test != nullptr ? test->result() : nullptr;
}

int checksSoFar() {
  const ::testing::TestResult* result = currentResult();
  return result != nullptr ? result->total_part_count() : 0;
}

void writeAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t written = write(fd, text.data() + done, text.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      return;
    done += static_cast<std::size_t>(written);
  }
}

// Exit statuses of a child: the part held, did not, or a check in it failed (its messages sent).
constexpr int kHeld = 0;
constexpr int kNotHeld = 1;
constexpr int kCheckFailed = 2;

[[noreturn]] void runAndExit(const std::function<bool(std::string&)>& part, int pipe) {
  isChild = true;
  // Gone with this process, should it be ended while the part runs.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  const int checksBefore = checksSoFar();
  std::string message;
  int status = part(message) ? kHeld : kNotHeld;
  if (const int checks = checksSoFar(); checks > checksBefore) {
    status = kCheckFailed;
    message.clear();
    for (int i = checksBefore; i < checks; ++i) {
      const ::testing::TestPartResult& check = currentResult()->GetTestPartResult(i);
      if (check.failed())
        message += std::string(check.message()) + "\n";
    }
    if (message.empty())
      status = kHeld;
  }
  writeAll(pipe, message);
  std::fflush(nullptr);
  _exit(status);
}

}  // namespace

bool runInChild(const std::function<bool(std::string&)>& part, std::string& out) {
  if (atspi_is_initialized()) {
    if (!isChild) {
      ADD_FAILURE() << "the process that starts the parts is connected to the accessibility bus";
      return false;
    }
    return part(out);
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipe for a child process: " << std::strerror(errno);
    return false;
  }
  // Nothing buffered here is written twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    ADD_FAILURE() << "could not start a child process: " << std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return false;
  }
  if (child == 0) {
    close(fds[0]);
    runAndExit(part, fds[1]);
  }
  ++children;
  close(fds[1]);
  std::string message;
  WaitNote note(__FILE__, __LINE__);
  for (;;) {
    pollfd readable{fds[0], POLLIN, 0};
    const auto noteIn =
        std::chrono::duration_cast<std::chrono::milliseconds>(async::kWaitNoteAfter);
    if (poll(&readable, 1, static_cast<int>(noteIn.count())) <= 0) {
      if (note.due())
        note.say("a part run in child process " + std::to_string(child));
      continue;
    }
    char buffer[4096];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    message.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  out = std::move(message);
  if (WIFSIGNALED(status)) {
    out = "the part's process was ended by signal " + std::to_string(WTERMSIG(status));
    return false;
  }
  if (WEXITSTATUS(status) == kCheckFailed) {
    ADD_FAILURE() << "in a part run in a child process:\n" << out;
    return false;
  }
  return WEXITSTATUS(status) == kHeld;
}

int childrenRun() {
  return children;
}

}  // namespace ov::testing
