#pragma once

#include <chrono>

#include "platform/async/cancellable.h"

namespace ov {

// Cancels `target` when a time limit passes without being restarted or stopped; expired() tells
// afterwards whether the limit was the cause.
class AbortTimer {
 public:
  explicit AbortTimer(async::Cancellable target) : target_(std::move(target)) {}
  ~AbortTimer() { stop(); }
  AbortTimer(const AbortTimer&) = delete;
  AbortTimer& operator=(const AbortTimer&) = delete;

  void restart(std::chrono::milliseconds limit);
  void stop();
  bool expired() const { return expired_; }

 private:
  static int fire(void* self);

  async::Cancellable target_;
  unsigned source_ = 0;
  bool expired_ = false;
};

}  // namespace ov
