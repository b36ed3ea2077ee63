#pragma once

#include <functional>
#include <optional>

#include "app/twin_chat/chat_records.h"
#include "platform/async/clock.h"
#include "platform/async/shared_task.h"
#include "platform/async/task.h"

namespace ov {

// The user's last report chat status, kept for 5 minutes and shared by every caller; at most one
// status request is in flight. The composition root owns the one instance of the process.
class RuraRivaBeta {
 public:
  struct Dependencies {
    bool available = false;  // the chat is configured
    // GET /status without language or genome; throws on failure.
    std::function<async::Task<ChatStatus>()> fetchStatus;
    async::Clock* clock = nullptr;  // required
  };

  static constexpr std::chrono::seconds kFreshFor{300};

  explicit RuraRivaBeta(Dependencies dependencies);
  RuraRivaBeta(const RuraRivaBeta&) = delete;
  RuraRivaBeta& operator=(const RuraRivaBeta&) = delete;

  // The cached status while it is fresh (unless forced), else the one fetch in flight (started
  // when none runs). Never fails: a failed fetch yields the last good status (none when there
  // never was one). None at once when the chat is not configured.
  async::Task<std::optional<ChatStatus>> load(bool force = false);

  const std::optional<ChatStatus>& cached() const { return cached_; }
  const std::optional<async::Clock::MonotonicTime>& cachedAt() const { return cachedAt_; }

  // At sign-out: the cache is emptied, and a fetch still in flight will not fill it.
  void clear();

 private:
  async::Task<std::optional<ChatStatus>> fetch();
  bool fresh() const;

  Dependencies deps_;
  std::optional<ChatStatus> cached_;
  std::optional<async::Clock::MonotonicTime> cachedAt_;
  unsigned generation_ = 0;
  async::SharedTask<std::optional<ChatStatus>> flight_{[this] { return fetch(); }};
};

}  // namespace ov
