#include "platform/log/throttled_printer.h"

#include <glib.h>

namespace ov::log {

namespace {
constexpr std::int64_t kWindowMicros = 1'000'000;
}

ThrottledPrinter::ThrottledPrinter(Sink sink, std::size_t bytesPerSecond, MonotonicMicros now)
    : sink_(std::move(sink)),
      bytesPerSecond_(bytesPerSecond),
      now_(now ? std::move(now) : MonotonicMicros{[] { return g_get_monotonic_time(); }}) {
  windowStart_ = now_();
}

ThrottledPrinter::~ThrottledPrinter() {
  std::lock_guard lock(mutex_);
  if (drainSource_ != 0)
    g_source_remove(drainSource_);
}

void ThrottledPrinter::print(std::string_view message) {
  std::lock_guard lock(mutex_);
  for (;;) {
    auto end = message.find('\n');
    queue_.emplace_back(message.substr(0, end));
    if (end == std::string_view::npos)
      break;
    message.remove_prefix(end + 1);
  }
  drainLocked();
}

void ThrottledPrinter::flush() {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    sink_(queue_.front());
    queue_.pop_front();
  }
}

std::size_t ThrottledPrinter::queuedLines() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void ThrottledPrinter::drainLocked() {
  std::int64_t now = now_();
  if (now - windowStart_ >= kWindowMicros) {
    windowStart_ = now;
    windowBytes_ = 0;
  }
  while (!queue_.empty() && windowBytes_ < bytesPerSecond_) {
    windowBytes_ += queue_.front().size() + 1;
    sink_(queue_.front());
    queue_.pop_front();
  }
  if (!queue_.empty())
    scheduleDrainLocked();
}

void ThrottledPrinter::scheduleDrainLocked() {
  if (drainSource_ != 0)
    return;
  std::int64_t wait = windowStart_ + kWindowMicros - now_();
  guint ms = wait <= 0 ? 0 : static_cast<guint>((wait + 999) / 1000);
  drainSource_ = g_timeout_add(ms, &ThrottledPrinter::onDrainTimer, this);
}

int ThrottledPrinter::onDrainTimer(void* self) {
  auto* printer = static_cast<ThrottledPrinter*>(self);
  std::lock_guard lock(printer->mutex_);
  printer->drainSource_ = 0;
  printer->drainLocked();
  return G_SOURCE_REMOVE;
}

}  // namespace ov::log
