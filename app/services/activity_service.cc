/*
 * Sends an activity record when start() is called and when a resume finds the last one 30 minutes
 * old. record() claims the time before it awaits the send and gives it back on failure or
 * cancellation, so the next resume tries again at once.
 */
#include "app/services/activity_service.h"

#include <exception>
#include <stdexcept>

#include "platform/async/errors.h"
#include "platform/log/log.h"

namespace ov {

ActivityTracker::ActivityTracker(async::Clock& clock, Send send,
                                 std::function<std::string()> readAppVersion)
    : clock_(clock), send_(std::move(send)), readAppVersion_(std::move(readAppVersion)) {}

void ActivityTracker::start() {
  // A start() before a resume source is set leaves listening_ false, so a later start() can still
  // subscribe.
  if (!listening_ && resumeSource_) {
    listening_ = true;
    resumeSource_([this] { scope_.spawn(record()); });
  }
  lastRecorded_.reset();
  scope_.spawn(record());
}

bool ActivityTracker::isDue() const {
  return !lastRecorded_ || clock_.monotonicNow() - *lastRecorded_ >= kInterval;
}

async::Task<void> ActivityTracker::record() {
  if (!isDue())
    co_return;
  // Set before sending, so that a resume during the send is not due.
  lastRecorded_ = clock_.monotonicNow();
  std::string failure;
  try {
    if (!appVersion_)
      appVersion_ = readAppVersion_();
    auto send = send_(platform, *appVersion_);
    std::optional<std::string> error = co_await send;
    if (!error)
      co_return;
    failure = *error;
  } catch (const async::CancelledError&) {
    lastRecorded_.reset();
    throw;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  lastRecorded_.reset();
  log::debugOnly("[ActivityTracker] " + failure);
}

}  // namespace ov
