#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace ov::log {

// Writes lines to a sink at no more than a byte budget per second; what exceeds the budget waits
// in a queue that a main-loop timer drains, so a burst of diagnostics never floods the terminal
// and no line is dropped.
class ThrottledPrinter {
 public:
  using Sink = std::function<void(std::string_view line)>;
  using MonotonicMicros = std::function<std::int64_t()>;

  static constexpr std::size_t kDefaultBytesPerSecond = 12 * 1024;

  explicit ThrottledPrinter(Sink sink, std::size_t bytesPerSecond = kDefaultBytesPerSecond,
                            MonotonicMicros now = {});
  ~ThrottledPrinter();
  ThrottledPrinter(const ThrottledPrinter&) = delete;
  ThrottledPrinter& operator=(const ThrottledPrinter&) = delete;

  // Each line of `message` (split on '\n') reaches the sink as its own call, without the newline.
  void print(std::string_view message);
  // Writes every queued line now, ignoring the budget (process exit, tests).
  void flush();
  std::size_t queuedLines() const;

 private:
  static int onDrainTimer(void* self);
  void drainLocked();
  void scheduleDrainLocked();

  Sink sink_;
  std::size_t bytesPerSecond_;
  MonotonicMicros now_;
  mutable std::mutex mutex_;
  std::deque<std::string> queue_;
  std::int64_t windowStart_ = 0;
  std::size_t windowBytes_ = 0;
  unsigned drainSource_ = 0;
};

}  // namespace ov::log
