#pragma once

#include <chrono>
#include <iostream>
#include <optional>
#include <string>

#include "platform/async/run_until_complete.h"
#include "platform/async/wait_site.h"

namespace ov::testing {

// For a wait without a limit: every async::kWaitNoteAfter it names its caller's line on stderr,
// and the line is the current async::WaitSite while the note lives, so a test ended at its time
// limit says where it stood. No file: a bounded wait, never noted.
class WaitNote {
 public:
  WaitNote(const char* file, int line) : file_(file), line_(line) {
    if (file != nullptr)
      site_.emplace(file, line);
  }

  // Whether a note is due now; then say() what is awaited.
  bool due() const { return file_ != nullptr && Clock::now() >= next_; }
  void say(const std::string& what) {
    const auto now = Clock::now();
    std::cerr << "still waiting after "
              << std::chrono::duration_cast<std::chrono::seconds>(now - start_).count() << " s for "
              << what << " at " << file_ << ":" << line_ << std::endl;
    next_ = now + async::kWaitNoteAfter;
  }

 private:
  using Clock = std::chrono::steady_clock;
  const char* file_;
  int line_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_ = start_ + async::kWaitNoteAfter;
  std::optional<async::WaitSiteScope> site_;
};

}  // namespace ov::testing
