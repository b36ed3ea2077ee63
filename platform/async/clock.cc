#include "platform/async/clock.h"

#include <atomic>

namespace ov::async {

namespace {
SystemClock systemClock;
std::atomic<Clock*> current{nullptr};
}  // namespace

Clock& Clock::instance() {
  Clock* c = current.load();
  return c != nullptr ? *c : systemClock;
}

Clock* Clock::setInstanceForTesting(Clock* clock) {
  return current.exchange(clock);
}

}  // namespace ov::async
