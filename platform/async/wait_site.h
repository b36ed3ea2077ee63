#pragma once

// The line a test stands waiting at, for its watchdog on another thread: a test that runs past its
// limit is named with the line it waits at. The waits of the tests without a limit set it for as
// long as they wait. Header-only, so a test program's main reads it without linking the waits.

#include <mutex>

namespace ov::async {

struct WaitSite {
  const char* file = nullptr;  // null: no wait so far
  int line = 0;
  bool waiting = false;  // false: the last wait has ended
};

namespace detail {
inline std::mutex waitSiteMutex;
inline WaitSite waitSite;
}  // namespace detail

inline WaitSite currentWaitSite() {
  const std::lock_guard lock(detail::waitSiteMutex);
  return detail::waitSite;
}

// Makes the line the one waited at while it lives. After it, a wait it ran inside (from that
// wait's condition) is the one waited at again; else the line stays as the last wait, ended.
class WaitSiteScope {
 public:
  WaitSiteScope(const char* file, int line) : own_{file, line, true} {
    const std::lock_guard lock(detail::waitSiteMutex);
    outer_ = detail::waitSite;
    detail::waitSite = own_;
  }
  ~WaitSiteScope() {
    const std::lock_guard lock(detail::waitSiteMutex);
    detail::waitSite = outer_.waiting ? outer_ : WaitSite{own_.file, own_.line, false};
  }
  WaitSiteScope(const WaitSiteScope&) = delete;
  WaitSiteScope& operator=(const WaitSiteScope&) = delete;

 private:
  WaitSite own_;
  WaitSite outer_;
};

}  // namespace ov::async
